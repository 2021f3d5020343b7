// UTF-8 inside the program, UTF-16 at the Windows calls. Windows names may
// hold a lone surrogate; it travels as its own three-byte form (WTF-8), so
// every name the system hands out can be handed back unchanged.
#pragma once

#include <cstddef>
#include <string>

// What NextCodePoint gives for a byte that starts no UTF-8 sequence.
constexpr long kNotUtf8 = -1;

// The code point at `*at`, which moves past it; an invalid byte gives
// kNotUtf8 and moves one byte on.
long NextCodePoint(const std::string& text, std::size_t* at);

// The UTF-16 units of one code point (one, or a surrogate pair).
std::wstring WideOfCodePoint(long codePoint);

// Bytes that are no UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text, std::size_t length);
std::string Utf8FromWide(const std::wstring& text);
