#include "platform/posix/key_decoder.h"

// Sequences understood (CSI is ESC '['; SS3 is ESC 'O'):
//   CSI A/B/C/D/H/F, SS3 A/B/C/D/H/F    arrows, Home, End (CSI 1;m X with modifiers)
//   CSI n ~                             1/7 Home, 2 Insert, 3 Delete, 4/8 End,
//                                       5 PgUp, 6 PgDn, 11-15 F1-F5, 17-21 F6-F10,
//                                       23 F11, 24 F12 (CSI n;m ~ with modifiers)
//   SS3 P/Q/R/S, CSI 1;m P/Q/R/S       F1-F4
//   CSI [ A-E                           F1-F5 of the Linux console
// Anything else that starts with ESC is swallowed whole as an unlisted key.

#include <cstring>

#include "platform/key_codes.h"

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;

void Set(DecodedKey* key, std::size_t consumed, int first, int second) {
    key->consumed = consumed;
    key->codes[0] = first;
    key->codes[1] = second;
    key->count = 2;
}

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4).
void SetNavigation(DecodedKey* key, std::size_t consumed, const NavigationCodes& codes,
                   int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) {
        Set(key, consumed, kExtendedPrefix, codes.ctrl);
    } else if (bits & 2) {
        Set(key, consumed, kFunctionPrefix, codes.alt);
    } else {
        Set(key, consumed, kExtendedPrefix, codes.plain);
    }
}

void SetFunction(DecodedKey* key, std::size_t consumed, int number) {
    int prefix = 0, code = 0;
    FunctionKeyCodes(number, &prefix, &code);
    Set(key, consumed, prefix, code);
}

void SetUnlisted(DecodedKey* key, std::size_t consumed) {
    Set(key, consumed, kExtendedPrefix, kUnlistedKeyCode);
}

const NavigationCodes* LetterKey(unsigned char final) {
    switch (final) {
        case 'A': return &kKeyUp;
        case 'B': return &kKeyDown;
        case 'C': return &kKeyRight;
        case 'D': return &kKeyLeft;
        case 'H': return &kKeyHome;
        case 'F': return &kKeyEnd;
        default: return nullptr;
    }
}

const NavigationCodes* TildeKey(int number) {
    switch (number) {
        case 1: case 7: return &kKeyHome;
        case 2: return &kKeyInsert;
        case 3: return &kKeyDelete;
        case 4: case 8: return &kKeyEnd;
        case 5: return &kKeyPageUp;
        case 6: return &kKeyPageDown;
        default: return nullptr;
    }
}

int FunctionNumberOfTilde(int number) {
    if (number >= 11 && number <= 15) return number - 10;
    if (number >= 17 && number <= 21) return number - 11;
    if (number == 23 || number == 24) return number - 12;
    return 0;
}

// Acts on a finished sequence whose parameters are `first` and `second`
// (0 when absent) and whose last byte is `final`.
void DecodeFinal(DecodedKey* key, std::size_t consumed, int first, int second,
                 unsigned char final) {
    if (const NavigationCodes* codes = LetterKey(final)) {
        SetNavigation(key, consumed, *codes, second);
    } else if (final >= 'P' && final <= 'S') {
        SetFunction(key, consumed, final - 'P' + 1);
    } else if (final == '~' && TildeKey(first) != nullptr) {
        SetNavigation(key, consumed, *TildeKey(first), second);
    } else if (final == '~' && FunctionNumberOfTilde(first) != 0) {
        SetFunction(key, consumed, FunctionNumberOfTilde(first));
    } else {
        SetUnlisted(key, consumed);
    }
}

// bytes[0..1] is ESC '['. Gives false when the sequence is unfinished.
bool DecodeCsi(const unsigned char* bytes, std::size_t length, DecodedKey* key) {
    if (length > 2 && bytes[2] == '[') {
        if (length < 4) return false;
        if (bytes[3] >= 'A' && bytes[3] <= 'E') {
            SetFunction(key, 4, bytes[3] - 'A' + 1);
        } else {
            SetUnlisted(key, 4);
        }
        return true;
    }
    int parameters[2] = {0, 0};
    int index = 0;
    for (std::size_t i = 2; i < length && i < kLongestSequence; ++i) {
        const unsigned char c = bytes[i];
        if (c >= '0' && c <= '9') {
            if (index < 2 && parameters[index] < 1000) parameters[index] = parameters[index] * 10 + (c - '0');
        } else if (c == ';') {
            ++index;
        } else if (c >= 0x40 && c <= 0x7E) {
            DecodeFinal(key, i + 1, parameters[0], parameters[1], c);
            return true;
        } else if (c < 0x20 || c > 0x3F) {
            SetUnlisted(key, i + 1);
            return true;
        }
    }
    if (length >= kLongestSequence) {
        SetUnlisted(key, length);
        return true;
    }
    return false;
}

bool DecodeEscape(const unsigned char* bytes, std::size_t length, DecodedKey* key) {
    if (length == 1) return false;
    if (bytes[1] == '[') return DecodeCsi(bytes, length, key);
    if (bytes[1] == 'O') {
        if (length < 3) return false;
        DecodeFinal(key, 3, 0, 0, bytes[2]);
        return true;
    }
    if (bytes[1] == kEsc) {
        key->consumed = 1;
        key->codes[0] = kKeyEscape;
        key->count = 1;
        return true;
    }
    SetUnlisted(key, 2);  // Alt with a plain key
    return true;
}

}  // namespace

bool DecodeKey(const unsigned char* bytes, std::size_t length, bool complete, DecodedKey* key) {
    if (length == 0) return false;
    if (bytes[0] != kEsc) {
        key->consumed = 1;
        key->codes[0] = bytes[0] == 0x7F ? 8 : bytes[0];
        key->count = 1;
        return true;
    }
    if (DecodeEscape(bytes, length, key)) return true;
    if (!complete) return false;
    if (length == 1) {
        key->consumed = 1;
        key->codes[0] = kKeyEscape;
        key->count = 1;
    } else {
        SetUnlisted(key, length);
    }
    return true;
}
