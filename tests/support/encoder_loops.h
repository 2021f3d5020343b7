// The encoder's loops, chosen in turn so that a test covers each of them.
#pragma once

#include "convert/base64.h"

// 0: the fastest the processor has; 1: AVX2 at most; 2: the plain loop.
inline void ChooseLoop(int loop) {
    UseFastBase64(loop != 2);
    if (loop == 1) UseAvx512Base64(false);
}
