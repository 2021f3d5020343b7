// The POSIX file layer and the heap with one step made to fail on request.
#pragma once

#include <cstdint>

enum class FileFault {
    None,
    Create,        // no temporary file can be made: no room
    CreateDenied,  // no temporary file can be made: no permission
    Write,         // writing the output fails at once
    Sync,          // the bytes are taken but cannot be made durable
    Close,         // the bytes are taken but closing the file fails
    Rename,        // the temporary file cannot replace the target
};

struct FaultPlan {
    FileFault fault = FileFault::None;
    // Added to every size the system reports of the input: positive as if
    // the file had shrunk after it was opened, negative as if it had grown.
    std::int64_t sizeError = 0;
    // The heap call (counted from 1) that fails; 0 for none.
    int failingAllocation = 0;
    int allocationsSoFar = 0;
    // The input's stamp, asked for this many times (the first when it is
    // opened), from then on shows a later modification time, as if the file
    // had been rewritten in place meanwhile; 0 for never.
    int stampChangesFrom = 0;
    int stampsSoFar = 0;
    // Reading the input fails once this many bytes were read; -1 for never.
    std::int64_t readsFailAfter = -1;
    std::int64_t bytesRead = 0;
};

FaultPlan& Faults();
