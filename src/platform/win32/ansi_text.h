// Text in a Windows code page, as the ANSI calls and redirected output carry it.
#pragma once

#include <string>

// The bytes `codePage` has for one code point; false when it has none that
// read back as the same code point (a best-fit look-alike is no match).
[[nodiscard]] bool AnsiBytesOf(unsigned codePage, long codePoint, std::string* bytes);

// UTF-8 text in `codePage`: '?' for each character the code page lacks,
// and bytes that are no UTF-8 (the progress mark) passed on as they are.
std::string AnsiFromUtf8(unsigned codePage, const std::string& text);
