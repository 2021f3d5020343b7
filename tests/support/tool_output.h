// The program under test and what it writes: the POSIX program, or
// Pixsling.exe under Wine (PIXSLING_UNDER_WINE), whose standard output is in
// text mode and whose progress mark is the byte 0xFE.
#pragma once

#include <string>
#include <vector>

#ifdef PIXSLING_UNDER_WINE
inline const std::string kMark = "\xFE";
inline constexpr bool kUnderWine = true;
#else
inline const std::string kMark = "\xE2\x96\xA0";
inline constexpr bool kUnderWine = false;
#endif

// The command that runs the program with `arguments`.
inline std::vector<std::string> ToolCommand(const std::vector<std::string>& arguments = {}) {
#ifdef PIXSLING_UNDER_WINE
    std::vector<std::string> command = {PIXSLING_WINE, PIXSLING_BINARY};
#else
    std::vector<std::string> command = {PIXSLING_BINARY};
#endif
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// What a text-mode standard output makes of the bytes written to it.
inline std::string Stdout(const std::string& written) {
    if (!kUnderWine) return written;
    std::string text;
    for (const char c : written) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

inline std::string Banner() {
    std::string bar = " Pixsling v1.05 - images inlined into HTML - 3rd December 2019";
    bar.resize(79, ' ');
    return bar + "\n\n";
}

inline std::string Reading(const std::string& path) {
    return kMark + " Reading: \"" + path + "\" ...\n";
}
inline std::string Wrote(const std::string& path) { return kMark + " Wrote:   \"" + path + "\"\n"; }
