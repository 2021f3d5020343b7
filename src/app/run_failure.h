// Why a run wrote no page, as a value: each step hands it up with its cause,
// and the run says it once (ReportRunFailure), on the stream and in the
// words its kind has always had.
#pragma once

#include <cstdint>
#include <string>

#include "app/output_policy.h"
#include "app/page_output.h"
#include "convert/file_data.h"

enum class FailureKind {
    None,
    NoInput,                  // no input named
    ClipWithOutput,           // "/CLIP" with an output file
    Clipboard,                // no clipboard, or the copy failed: `detail` says why
    UnsupportedType,          // `subject` is the type, said under messages only
    Input,                    // `load` says why; `limit` is what TooLarge quotes
    OverMost,                 // `count` bytes, more than `limit` of "/MAX"
    StandardOutputOverInput,  // `detail` names what would go over the input
    PageLost,                 // standard output lost the page: said at the end of the run,
                              // with whatever else it lost (ReportLostStandardOutput)
    OutputExists,             // `subject` is the output path
    Output,                   // `output` says why
};

struct RunFailure {
    FailureKind kind = FailureKind::None;
    std::string subject;  // the input as messages name it, the output path, the type
    std::string detail;
    LoadOutcome load;
    OutputOutcome output;
    std::int64_t count = 0;
    std::int64_t limit = 0;

    explicit operator bool() const { return kind != FailureKind::None; }
};

// The failures of an input, which messages name `shown`.
RunFailure InputFailure(const char* shown, const LoadOutcome& load, std::int64_t largest);

// Says it: one line, on standard error (an unsupported type and an existing
// output file on standard output, where they have always been said).
void ReportRunFailure(const RunFailure& failure, bool messages);
