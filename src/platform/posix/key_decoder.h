// Terminal input bytes to keys in the Windows console's form: a plain key is
// one value; a navigation or function key is 224 (or 0) followed by a code.
#pragma once

#include <cstddef>

struct DecodedKey {
    std::size_t consumed;  // input bytes the key took
    int codes[2];
    int count;  // values in codes: 1 or 2
};

// Decodes the key at the start of `bytes`. Gives false when the bytes may be
// the start of a longer sequence and more could follow; with `complete` set,
// no more bytes are coming and whatever is there is decided: a lone Esc is
// 27, an unfinished sequence an unlisted key.
bool DecodeKey(const unsigned char* bytes, std::size_t length, bool complete, DecodedKey* key);

// The value an unknown escape sequence reads as, after 224: a code the
// console never lists.
constexpr int kUnlistedKeyCode = 255;
