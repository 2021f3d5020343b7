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
};

struct InputRun {
    InputKind kind = InputKind::Pipe;
    std::string bytes;
    // Bytes of zeros fed after `bytes`, without holding them in memory.
    unsigned long long zeros = 0;
    rlim_t addressSpace = RLIM_INFINITY;  // the child's limit
};

ProcessResult RunWithInput(const std::vector<std::string>& command, const std::string& folder,
                           const InputRun& input);
