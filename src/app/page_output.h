// A page on its way to a named output path, all or nothing, as the output
// policy decides: the one place where a target's treatment is carried out.
#pragma once

#include <cstdint>

#include "app/output_policy.h"
#include "platform/platform.h"

enum class OutputStatus {
    Done,        // opened, or put in place
    Exists,      // an entry is there and "/Y" was not given (or one came meanwhile)
    Refused,     // the policy sends no page there
    Failed,      // a step failed; `error` is the system's reason
    Unmeasured,  // the page's size, needed to write in place, could not be had
};

// The page's exact size, asked for only where a file is to be written in
// place, which reserves it first: a page from a stream is measured only
// then, by reading the stream whole.
class PageMeasure {
public:
    virtual ~PageMeasure() = default;
    // False when the size cannot be had; the measure keeps the reason.
    [[nodiscard]] virtual bool Measure(std::uint64_t* size) = 0;
};

struct OutputOutcome {
    OutputStatus status = OutputStatus::Done;
    OutputRefusal refusal = OutputRefusal::None;
    unsigned long error = 0;
};

struct PageOutput {
    PlatformTarget* target = nullptr;
    PlatformOutputFile* file = nullptr;
    OutputPlan plan{};
    bool temporary = false;  // the page goes to a temporary file first
};

// Looks the path up and opens what the policy chooses for it. The page's
// exact size is reserved when a file is written in place. On any outcome
// but Done nothing is left open.
[[nodiscard]] OutputOutcome OpenPageOutput(const char* path, bool overwrite, PageMeasure* pageSize,
                                           PageOutput* output);
[[nodiscard]] OutputOutcome OpenPageOutput(const char* path, bool overwrite,
                                           std::uint64_t pageSize, PageOutput* output);
// Puts the complete page in place and releases everything.
[[nodiscard]] OutputOutcome FinishPageOutput(PageOutput* output);
// Gives the page up: the target stays as it was, no temporary file stays.
void AbandonPageOutput(PageOutput* output);
