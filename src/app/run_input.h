// The input of one run, a named file or standard input: opened, checked
// for its type, with the progress line and the messages of a refusal.
#pragma once

#include <string>

#include "app/command_line.h"
#include "convert/file_data.h"
#include "convert/image_signature.h"
#include "convert/input_head.h"
#include "convert/page_writer.h"

// What messages and the page call standard input.
constexpr char kStandardInputName[] = "(standard input)";

struct RunInput {
    const char* path = nullptr;   // as typed
    const char* shown = nullptr;  // the path, or kStandardInputName
    bool standard = false;        // standard input
    PageInput page;
    // The first bytes, read where the name gives no type and from every
    // stream (an empty one must fail before a page begins).
    InputHead head;
    bool headRead = false;
    // The type read from the bytes: where the name gives none.
    bool typeFromBytes = false;
    SniffedType sniffed{nullptr, false};
    PageNames names;
    std::int64_t largest = 0;  // the most bytes whose page fits its limit
};

// Opens the input that `path` names ("-" for standard input), checks its
// type unless "/FORCE" is given, says what it reads and makes the page's
// texts. False when it gives no page; every message is written by then.
[[nodiscard]] bool PrepareInput(const RunSettings& settings, const char* path, RunInput* input);

