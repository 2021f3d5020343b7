/*
 * Small helpers over NUL-terminated texts: bounded copies, a last-character search, in-place
 * stripping, HTML escaping, case-blind comparison, and a growable heap string kept in a holder.
 * AppendText and FreeAndNull work as a pair on a holder: a failed grow goes through FreeAndNull,
 * so the caller sees null both in the return and in the holder. EscapeHtml measures before it
 * allocates, so it allocates once.
 */
#include "convert/text_ops.h"

#include <cstdlib>
#include <cstring>

#include "convert/heap.h"

char* CopyStringN(char* dest, const char* source, std::int32_t n) {
    if (dest == nullptr) return nullptr;
    if (source == nullptr) return dest;
    std::int32_t i = 0;
    for (; i < n && source[i] != '\0'; ++i) dest[i] = source[i];
    dest[i] = '\0';
    return dest;
}

void AppendStringN(char* dest, const char* source, std::int32_t n) {
    if (dest == nullptr || source == nullptr) return;
    CopyStringN(dest + std::strlen(dest), source, n);
}

std::int32_t FindLastChar(const char* text, char c) {
    if (text == nullptr) return 0;
    const char* last = std::strrchr(text, c);
    // One-based so that 0 can mean none. A NUL is never reported, though strrchr would find the
    // terminator. For example, "a/b" with '/' gives 2, the offset of "b".
    return (last == nullptr || c == '\0') ? 0 : static_cast<std::int32_t>(last - text) + 1;
}

char* StripLeadingChar(char* text, char c) {
    std::size_t run = 0;
    while (c != '\0' && text[run] == c) ++run;
    if (run > 0) std::memmove(text, text + run, std::strlen(text + run) + 1);
    return text;
}

char* AppendText(char** holder, const char* text, std::int32_t limit) {
    if (text == nullptr) return *holder;
    std::size_t n = std::strlen(text);
    // A limit of 0 or less takes the whole text.
    if (limit > 0 && static_cast<std::size_t>(limit) < n) n = static_cast<std::size_t>(limit);
    std::size_t held = (*holder == nullptr) ? 0 : std::strlen(*holder);
    char* grown = static_cast<char*>(HeapResize(*holder, held + n + 1));
    if (grown == nullptr) return FreeAndNull(holder);
    std::memcpy(grown + held, text, n);
    grown[held + n] = '\0';
    *holder = grown;
    return grown;
}

char* FreeAndNull(char** holder) {
    std::free(*holder);
    *holder = nullptr;
    return nullptr;
}

namespace {

const char* EntityFor(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return nullptr;
    }
}

}  // namespace

char* EscapeHtml(const char* text) {
    std::size_t size = 1;
    for (const char* p = text; *p != '\0'; ++p) {
        const char* entity = EntityFor(*p);
        // The first pass sizes the result, counting the NUL: "a<b" needs 1 + 1 + 4 + 1 = 7 bytes.
        size += entity ? std::strlen(entity) : 1;
    }
    char* escaped = static_cast<char*>(HeapAllocate(size));
    if (escaped == nullptr) return nullptr;
    char* out = escaped;
    for (const char* p = text; *p != '\0'; ++p) {
        const char* entity = EntityFor(*p);
        std::size_t length = entity ? std::strlen(entity) : 1;
        std::memcpy(out, entity ? entity : p, length);
        out += length;
    }
    *out = '\0';
    return escaped;
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualIgnoringCase(const char* a, const char* b, std::int32_t n) {
    for (std::int32_t i = 0; n <= 0 || i < n; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
        // Both lowered bytes are equal here, so a's NUL means b ended too.
        if (a[i] == '\0') return true;
    }
    return true;
}
