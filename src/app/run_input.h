// The input of one run, a named file or standard input: opened, checked
// for its type, with the progress line and the messages of a refusal.
#pragma once

#include <string>

#include "app/command_line.h"
#include "convert/file_data.h"
#include "convert/image_signature.h"
#include "convert/image_types.h"
#include "convert/input_head.h"
#include "convert/page_writer.h"

// What messages and the page call standard input.
constexpr char kStandardInputName[] = "(standard input)";

struct RunInput {
    const char* path = nullptr;   // as typed
    const char* shown = nullptr;  // the path, or kStandardInputName
    std::string pageName;         // `shown` as the page carries it
    std::string pageAlt;          // "/ALT:" and "/CSS:" texts as the page carries them
    std::string pageCssName;
    bool standard = false;        // standard input
    PageInput page;
    // The first bytes, read from every input before a page begins: they
    // give the type where the name gives none, the image's size, and show
    // an empty stream.
    InputHead head;
    // The type read from the bytes: where the name gives none.
    bool typeFromBytes = false;
    SniffedType sniffed{nullptr, false};
    // The type the bytes carry (null for none), and the size its header
    // gives.
    const ImageType* bytesType = nullptr;
    ImageSize size;
    PageNames names;
    // A stream read whole before its page (std::free releases it), and its
    // length.
    unsigned char* whole = nullptr;
    std::int64_t wholeCount = 0;
    std::int64_t largest = 0;  // the most bytes whose page fits its limit
};

// Opens the input that `path` names ("-" for standard input), checks its
// type unless "/FORCE" is given, says what it reads and makes the page's
// texts. False when it gives no page; every message is written by then.
[[nodiscard]] bool PrepareInput(const RunSettings& settings, const char* path, RunInput* input);

