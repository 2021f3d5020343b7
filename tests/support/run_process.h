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

enum class StdoutTarget {
    Capture,
    DevFull,
    ClosedPipe,
    // Standard output and standard error into one file, as `> log 2>&1`
    // does: `out` holds both in the order they reached it, `err` nothing.
    WithStandardError,
};

// Runs `command` (a program and its arguments) in `folder`, detached from
// any terminal (so it has no keyboard), standard input from /dev/null.
// A sanitizer's report from the program fails the running test. Under Wine,
// a run that Wine itself failed to start is tried once more, with a note in
// the test's output.
ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder,
                         StdoutTarget target = StdoutTarget::Capture);

// Starts `command` in `folder` the same way, with its output dropped, and
// gives the child for the caller to signal and wait for.
pid_t StartProcess(const std::vector<std::string>& command, const std::string& folder);

// Starts `command` in `folder` the same way, its output and errors into the
// descriptors given (the caller closes its own), `ignored` (0 for none)
// ignored from its start, and gives the child.
pid_t StartProcessInto(const std::vector<std::string>& command, const std::string& folder, int out,
                       int err, int ignored);
