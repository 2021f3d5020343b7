// Runs the program with a chosen standard input: a pipe fed as it reads,
// a file, or a terminal. Standard output and standard error are captured.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/run_process.h"

enum class InputKind {
    Pipe,      // the bytes through a pipe, whose end closes after them
    File,      // a file holding the bytes, as `< file` gives it
    Terminal,  // a pseudo-terminal nobody types into
    Closed,    // no standard input at all, as `<&-` leaves it
};

struct InputRun {
    InputKind kind = InputKind::Pipe;
    std::string bytes;
    // Bytes of zeros fed after `bytes`, without holding them in memory.
    unsigned long long zeros = 0;
    rlim_t addressSpace = RLIM_INFINITY;  // the child's limit
    // A File's read position at the start: the part before it was read by
    // an earlier program of the same redirection.
    off_t offset = 0;
    // A File of zeros this size instead of `bytes`, sparse on the disk.
    unsigned long long sparseSize = 0;
};

ProcessResult RunWithInput(const std::vector<std::string>& command, const std::string& folder,
                           const InputRun& input);
