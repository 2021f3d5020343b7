// Runs a program to completion without a terminal, capturing its output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int exitCode = -1;    // -1 when it did not exit normally
    int signal = 0;       // the signal that ended it, if any
};

enum class StdoutTarget { Capture, DevFull, ClosedPipe };

// Runs `command` (a program and its arguments) in `folder`, detached from
// any terminal (so it has no keyboard), standard input from /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder,
                         StdoutTarget target = StdoutTarget::Capture);

// Starts `command` in `folder` the same way, with its output dropped, and
// gives the child for the caller to signal and wait for.
pid_t StartProcess(const std::vector<std::string>& command, const std::string& folder);
