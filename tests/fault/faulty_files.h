// The POSIX file layer with one step made to fail on request.
#pragma once

#include <cstdint>

enum class FileFault {
    None,
    Create,          // no temporary file can be made
    Write,           // writing to the temporary file fails at once
    Close,           // the bytes are taken but closing the file fails
    Rename,          // the temporary file cannot replace the target
};

struct FaultPlan {
    FileFault fault = FileFault::None;
    // Added to every size the directory look-up reports, as if the file had
    // shrunk after it was looked up.
    std::uint64_t sizeShrunkBy = 0;
};

FaultPlan& Faults();
