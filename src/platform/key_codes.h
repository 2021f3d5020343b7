// The console's key values: a navigation or function key reads as a prefix
// (224, or 0) and then a code that depends on the modifier held.
#pragma once

constexpr int kKeyEscape = 27;
constexpr int kExtendedPrefix = 224;  // a navigation key's code follows
constexpr int kFunctionPrefix = 0;

struct NavigationCodes {
    int plain;  // alone or with Shift, after 224
    int ctrl;   // with Ctrl, after 224
    int alt;    // with Alt, after 0
};

constexpr NavigationCodes kKeyUp{72, 141, 152}, kKeyDown{80, 145, 160}, kKeyRight{77, 116, 157},
    kKeyLeft{75, 115, 155}, kKeyHome{71, 119, 151}, kKeyEnd{79, 117, 159},
    kKeyPageUp{73, 134, 153}, kKeyPageDown{81, 118, 161}, kKeyInsert{82, 146, 162},
    kKeyDelete{83, 147, 163};

// F1 to F10 read as 0 and 59 to 68; F11 and F12 as 224 and 133, 134.
inline void FunctionKeyCodes(int number, int* prefix, int* code) {
    *prefix = number <= 10 ? kFunctionPrefix : kExtendedPrefix;
    *code = number <= 10 ? 58 + number : 122 + number;
}
