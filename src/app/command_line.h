// The command line: Pixsling filename [outfile] [/switches]
#pragma once

#include <cstdint>

#include "convert/page_writer.h"

constexpr int kMostPositional = 5;
constexpr std::int32_t kDefaultWidth = 72;

struct RunSettings {
    const char* positional[kMostPositional] = {};
    int positionalCount = 0;
    bool messages = true;
    bool force = false;
    bool overwrite = false;
    std::int32_t width = kDefaultWidth;
    bool widthGiven = false;  // "/W" was given: the URI alone is wrapped only then
    PageForm form = PageForm::Page;
    bool sizeInPage = false;        // "/SIZE"
    const char* alt = nullptr;      // "/ALT:text", the text ("" for "/ALT:")
    const char* cssName = nullptr;  // the argument of a form that takes one: "/CSS:name", the name
    std::int64_t most = -1;         // "/MAX:n", the most input bytes; -1 for no limit
    const char* badSwitch = nullptr;  // a switch whose value cannot be read ("/MAX:1e6")
    bool text = false;              // "/TEXT": an SVG as percent-encoded text
    bool clip = false;              // "/CLIP": to the clipboard, not standard output
};

// The width the Base64 text is wrapped at, as the form's row says: the URI
// alone is not wrapped unless "/W" says so, since a line break ends a CSS
// url(); the Markdown and CSS forms never are, since a line break breaks
// them.
std::int32_t PageWidth(const RunSettings& settings);

// A lone "-" in the input's place names standard input, in the output's
// place standard output; further on it is ignored, as a lone "/" is.
constexpr char kStandardInputArgument[] = "-";
constexpr char kStandardOutputArgument[] = "-";

// The output file the page goes to; null for standard output.
const char* OutputPath(const RunSettings& settings);

enum class ArgumentsOutcome { Convert, Help, Version, TooManyParameters, BadValue };

// Reads the arguments left to right into `settings`, stopping at a help
// request ("/?", "/H", "--help"), a version request ("--version"), a sixth
// plain argument or a switch whose value cannot be read. A leading '-' is rewritten to '/' in the argument's own
// storage; a lone "-" stays a plain argument in the first two places.
ArgumentsOutcome ReadArguments(int argc, char** argv, RunSettings* settings);

// "Pixsling 1.05" and a line break, on standard output.
void PrintVersion();

// A signed decimal number: leading white space, one sign, digits up to the
// first non-digit; 0 without digits. Saturates at the 32-bit range.
std::int32_t ReadDecimal(const char* text);
