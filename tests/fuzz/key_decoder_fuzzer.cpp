// The key decoder on arbitrary byte streams: it always makes progress and
// gives only values the console can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/posix/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        DecodedKey key{};
        if (!DecodeKey(input + at, size - at, false, &key)) {
            // Waiting for more: once no more comes it must decide.
            if (!DecodeKey(input + at, size - at, true, &key)) std::abort();
        }
        if (key.consumed == 0 || key.consumed > size - at) std::abort();
        if (key.count < 1 || key.count > 2) std::abort();
        if (key.count == 2 && key.codes[0] != 0 && key.codes[0] != 224) std::abort();
        for (int i = 0; i < key.count; ++i) {
            if (key.codes[i] < 0 || key.codes[i] > 255) std::abort();
        }
        at += key.consumed;
    }
    return 0;
}
