// Each of the encoder's loops that this processor runs, in use in turn.
#pragma once

#include "convert/base64_loops.h"

// Runs `body` once with each loop in use, given the loop's name; the
// fastest is in use again afterwards.
template <typename Body>
void ForEachBase64Loop(Body body) {
    const std::vector<Base64Loop> loops = Base64LoopsHere();
    for (const Base64Loop& loop : loops) {
        UseBase64Loop(loop.encode);
        body(loop.name);
    }
    UseBase64Loop(loops.front().encode);
}
