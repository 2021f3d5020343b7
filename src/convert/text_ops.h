// Searches, comparisons and escapes of NUL-terminated texts, and bounded
// copies. A "holder" is a char* that is either null or owns one malloc'ed
// block.
#pragma once

#include <cstdint>

// 1-based position of the last `c` in text; 0 when none or text is null.
std::int32_t FindLastChar(const char* text, char c);
// Removes the run of `c` at the start of text, in place.
char* StripLeadingChar(char* text, char c);
// A new heap string with & < > " ' replaced by their HTML entities; null when
// memory runs out.
char* EscapeHtml(const char* text);
// Compares whole texts, or their first `n` characters when n > 0, ignoring
// the case of ASCII letters.
bool EqualIgnoringCase(const char* a, const char* b, std::int32_t n);

// Kept for the documented interface and tested; not called by the program.
// Copies at most n characters of source and a NUL; dest needs n + 1 bytes.
char* CopyStringN(char* dest, const char* source, std::int32_t n);
// The same bounded copy, written from dest's NUL onward.
void AppendStringN(char* dest, const char* source, std::int32_t n);
// Appends text (at most `limit` characters when limit > 0) to the holder's
// heap string, resizing it to the exact new length. When memory runs out the
// held text is released and the holder becomes null.
char* AppendText(char** holder, const char* text, std::int32_t limit);
// Releases the holder's block and nulls it; always gives null.
char* FreeAndNull(char** holder);
