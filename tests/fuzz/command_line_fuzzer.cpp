// The argument loop and the path functions on arbitrary argument vectors:
// NUL bytes split the input into arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "convert/path_names.h"

namespace {

// True when text ends in tail. A tail longer than the text gives false before compare is reached,
// so the offset never wraps below zero.
bool EndsWith(const std::string& text, const char* tail) {
    const std::size_t length = std::strlen(tail);
    return length <= text.size() && text.compare(text.size() - length, length, tail) == 0;
}

}  // namespace

// Each NUL byte ends one argument after the program name, so n NULs give n+1 arguments. For
// example, the bytes "a\0\0b" give "pixsling", "a", "" and "b".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    std::vector<std::string> texts{"pixsling"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (input[i] == 0) {
            texts.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(input[i]);
        }
    }
    texts.push_back(current);
    std::vector<char*> argv;
    // argv points into the strings held by texts, so texts must not grow after this loop or the
    // pointers would dangle.
    for (std::string& text : texts) argv.push_back(&text[0]);
    argv.push_back(nullptr);

    RunSettings settings;
    ReadArguments(static_cast<int>(texts.size()), argv.data(), &settings);
    // Each broken rule aborts, which the fuzzer reports as a crash.
    if (settings.positionalCount < 0 || settings.positionalCount > kMostPositional) std::abort();
    if (settings.width < 0) std::abort();
    for (const std::string& text : texts) {
        // Each piece is a whole tail of the path, never cut short.
        if (!EndsWith(text, GetFileExtension(text.c_str())) &&
            std::strcmp(GetFileExtension(text.c_str()), ".*") != 0) {
            std::abort();
        }
        if (!EndsWith(text, GetFileName(text.c_str()))) std::abort();
        const char* type = GetImageType(text.c_str());
        // The type may be null only for an empty argument, and only there.
        if ((type == nullptr) != text.empty()) std::abort();
        // The result is not checked; the call only has to return without a crash.
        ReadDecimal(text.c_str());
    }
    return 0;
}
