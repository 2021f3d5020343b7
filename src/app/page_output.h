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
    Unmeasured,  // the input, to be read whole first, failed: the measure holds why
};

// The page's input as the output sees it: the file it reads, while it is
// open, and the page's exact size, which needs the input read whole.
class PageMeasure {
public:
    virtual ~PageMeasure() = default;
    // The open input, or null when there is none to compare (read already).
    virtual PlatformInputFile* Input() = 0;
    // Reads the input whole and closes it; false when that failed, and the
    // measure then holds why, for the run to say.
    [[nodiscard]] virtual bool ReadWhole() = 0;
    // The page's size once the input's length is known (reading it whole
    // where it is not); false as for ReadWhole.
    [[nodiscard]] virtual bool Measure(std::uint64_t* size) = 0;
};

struct OutputOutcome {
    OutputStatus status = OutputStatus::Done;
    OutputRefusal refusal = OutputRefusal::None;
    unsigned long error = 0;
    // Done, but the folder's new entry may not have reached the disk: the
    // system's reason, for a warning.
    unsigned long syncError = 0;
};

struct PageOutput {
    const char* path = nullptr;
    bool overwrite = false;  // "/Y"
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
