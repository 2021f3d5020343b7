// What happens to a run's input: one decision over what was learnt of it
// (input_facts.h) and what the command line asks, the same on every
// system. The loader only carries it out.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/input_facts.h"
#include "convert/page_writer.h"

enum class InputStep {
    Open,     // the name refuses nothing: the input is opened and its head read
    Convert,  // a page is made
    Refuse,   // InputPlan::refusal says why
    Fail,     // InputPlan::failure says why
};

enum class InputRefusal {
    None,
    UnsupportedType,          // not a type converted without "/FORCE"
    StandardOutputOverInput,  // standard output would write over the image
    OverMost,                 // more bytes than "/MAX" allows
};

// Why the input is read whole into memory before its page is written.
enum class WholeRead {
    No,
    ForMost,            // a stream's length, for "/MAX", shows only at its end
    ForText,            // "/TEXT" measures an SVG's text against its Base64
    ForStandardOutput,  // standard output appends to the input: the page would feed the read
};

// Warnings on standard error; they change nothing else. A plan's warnings
// are a set of these.
constexpr unsigned kWarnOtherType = 1;       // the name says another type than the bytes
constexpr unsigned kWarnShowsNothing = 2;    // ... one whose page browsers will not show
constexpr unsigned kWarnCompressed = 4;      // an SVG name over a gzip stream
constexpr unsigned kWarnNoSvgNamespace = 8;  // an SVG root without the SVG namespace

struct InputPlan {
    InputStep step = InputStep::Open;
    InputRefusal refusal = InputRefusal::None;
    // The type a refusal names: the extension, or the media type read.
    std::string refusedType;
    // What standard output would write over the input: the page, or the
    // run's messages too.
    bool overMessages = false;
    LoadOutcome failure;
    // The input's count that passes "/MAX", where it is known beforehand.
    std::int64_t count = 0;
    // "Reading:" is said: once the input's type is accepted, by its name
    // before the input is opened.
    bool sayReading = false;
    unsigned warnings = 0;
    WholeRead whole = WholeRead::No;
    // An SVG may be written as text: measured once read whole.
    bool textCandidate = false;
};

// The media type a page names: the one the bytes gave where the name gives
// no type (null: the extension's).
const char* PageMediaType(const InputFacts& facts);

// How the page's texts are made from what the input is (its options point
// into `facts`).
PageOptions PageOptionsFor(const InputFacts& facts, const RunSettings& settings);

InputPlan PlanInput(const InputFacts& facts, const RunSettings& settings);
