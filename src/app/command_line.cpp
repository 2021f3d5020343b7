#include "app/command_line.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>

#include "version.h"
#include "convert/largest_count.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

// The width rule of "/W": the third character is skipped whatever it is.
void ApplyWidth(const char* argument, RunSettings* settings) {
    if (std::strlen(argument) < 4) return;
    const std::int32_t width = ReadDecimal(argument + 3);
    settings->width = width < 0 ? 0 : width;
    settings->widthGiven = true;
}

// "/MAX:N": a plain count of bytes, or one followed by K, M or G (either
// case) for KiB, MiB or GiB. A size gate must never fail open: anything
// else (a sign, a space, a fraction, nothing) is refused, not ignored.
bool ReadMost(const char* text, std::int64_t* most) {
    if (*text < '0' || *text > '9') return false;
    std::int64_t count = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        count = std::min<std::int64_t>(count * 10 + (*text - '0'), kLargestCount);
    }
    int shift = 0;
    switch (*text) {
        case 'k': case 'K': shift = 10; break;
        case 'm': case 'M': shift = 20; break;
        case 'g': case 'G': shift = 30; break;
        case '\0': break;
        default: return false;
    }
    if (shift != 0 && *++text != '\0') return false;
    *most = count > (kLargestCount >> shift) ? kLargestCount : count << shift;
    return true;
}

void ApplyMost(const char* argument, RunSettings* settings) {
    if (!ReadMost(argument + 5, &settings->most)) settings->badSwitch = argument;
}

// The switches that carry a text after their colon; the text is kept as it
// is, slashes included.
bool ApplyTextSwitch(const char* argument, RunSettings* settings) {
    if (EqualIgnoringCase(argument, "/ALT:", 5)) {
        settings->alt = argument + 5;
    } else if (EqualIgnoringCase(argument, "/MAX:", 5)) {
        ApplyMost(argument, settings);
    } else {
        return false;
    }
    return true;
}

// The row of the form a switch names, whole ("/URI") or, for a form that
// takes an argument, before a colon ("/CSS:name", the name then in
// `*text`); null for any other switch.
const PageFormRow* FormSwitch(const char* argument, const char** text) {
    for (const PageFormRow& row : kPageForms) {
        if (row.switchName == nullptr) continue;
        const std::size_t length = std::strlen(row.switchName);
        *text = nullptr;
        if (EqualIgnoringCase(argument, row.switchName, 0)) return &row;
        if (row.takesArgument && EqualIgnoringCase(argument, row.switchName, length) &&
            argument[length] == ':') {
            *text = argument + length + 1;
            return &row;
        }
    }
    return nullptr;
}

// Before the switches matched on their first letters, which would take
// a form's switch that starts as theirs do.
bool ApplyFormSwitch(const char* argument, RunSettings* settings) {
    const char* text = nullptr;
    const PageFormRow* row = FormSwitch(argument, &text);
    if (row == nullptr) return false;
    settings->form = row->form;
    if (row->takesArgument) settings->cssName = text;
    return true;
}

// Gives true for a help request.
bool ApplySwitch(const char* argument, RunSettings* settings) {
    if (std::strcmp(argument, "/?") == 0 || EqualIgnoringCase(argument, "/H", 0)) return true;
    if (ApplyFormSwitch(argument, settings) || ApplyTextSwitch(argument, settings)) return false;
    if (EqualIgnoringCase(argument, "/FORCE", 0)) {
        settings->force = true;
    } else if (EqualIgnoringCase(argument, "/SIZE", 0)) {
        settings->sizeInPage = true;
    } else if (EqualIgnoringCase(argument, "/ALT", 0)) {
        settings->alt = "";
    } else if (EqualIgnoringCase(argument, "/TEXT", 0)) {
        settings->text = true;
    } else if (EqualIgnoringCase(argument, "/MAX", 4)) {
        // A size gate never fails open: "/MAX", "/MAX=100", "/MAXIMUM" are
        // no limit the user meant to drop.
        settings->badSwitch = argument;
    } else if (EqualIgnoringCase(argument, "/CLIP", 0)) {
        settings->clip = true;
    } else if (EqualIgnoringCase(argument, "/DEBUG", 0)) {
        // accepted and without effect
    } else if (EqualIgnoringCase(argument, "/Q", 2)) {
        settings->messages = false;
    } else if (EqualIgnoringCase(argument, "/Y", 2)) {
        settings->overwrite = true;
    } else if (EqualIgnoringCase(argument, "/W", 2)) {
        ApplyWidth(argument, settings);
    }
    return false;
}

// The long forms that users of other tools type; matched as written, before
// the leading '-' becomes a '/'.
bool IsLongOption(const char* argument, ArgumentsOutcome* outcome) {
    if (std::strcmp(argument, "--help") == 0) {
        *outcome = ArgumentsOutcome::Help;
    } else if (std::strcmp(argument, "--version") == 0) {
        *outcome = ArgumentsOutcome::Version;
    } else {
        return false;
    }
    return true;
}

bool IsTextSwitch(const char* argument) {
    const char* formText = nullptr;
    return EqualIgnoringCase(argument, "/ALT:", 5) ||
           (FormSwitch(argument, &formText) != nullptr && formText != nullptr);
}

}  // namespace

ArgumentsOutcome ReadArguments(int argc, char** argv, RunSettings* settings) {
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        ArgumentsOutcome longOption = ArgumentsOutcome::Convert;
        if (IsLongOption(argument, &longOption)) return longOption;
        // Decided before the '-' rewrite: "-a/b" stays a switch, and so does
        // a switch whose text holds a slash ("/ALT:a/b").
        const bool slashPath = argument[0] == '/' && PlatformArgumentIsPath(argument) &&
                               !IsTextSwitch(argument);
        const bool standardInput = std::strcmp(argument, kStandardInputArgument) == 0;
        // Past the output's place a lone "-" names no stream: it would only
        // make a sixth argument of a line that converts as it always did.
        if (standardInput && settings->positionalCount >= 2) continue;
        if (argument[0] == '-' && !standardInput) argument[0] = '/';
        if (argument[0] != '/' || slashPath) {
            if (settings->positionalCount == kMostPositional) {
                return ArgumentsOutcome::TooManyParameters;
            }
            settings->positional[settings->positionalCount++] = argument;
        } else if (ApplySwitch(argument, settings)) {
            return ArgumentsOutcome::Help;
        } else if (settings->badSwitch != nullptr) {
            return ArgumentsOutcome::BadValue;
        }
    }
    return ArgumentsOutcome::Convert;
}

const char* OutputPath(const RunSettings& settings) {
    if (settings.positionalCount < 2) return nullptr;
    const char* output = settings.positional[1];
    return std::strcmp(output, kStandardOutputArgument) == 0 ? nullptr : output;
}

std::int32_t PageWidth(const RunSettings& settings) {
    switch (PageFormOf(settings.form).wrapping) {
        case Wrapping::AtWidth: return settings.width;
        case Wrapping::WhenWidthGiven: return settings.widthGiven ? settings.width : 0;
        case Wrapping::Never: break;
    }
    return 0;
}

void PrintVersion() { std::printf("%s %s\n", kToolName, kToolVersion); }

std::int32_t ReadDecimal(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > limit) value = limit;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}
