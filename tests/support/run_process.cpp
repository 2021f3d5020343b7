/*
 * Runs the program under test in a forked child with its streams redirected, waits for it, and
 * collects its exit code or signal and both streams from files in a temporary folder. StartChild
 * is the shared child path: a new session, default signals, /dev/null as input, then exec.
 * RunProcess adds one retry under Wine and checks the error stream for sanitizer reports.
 * StartProcess and StartProcessInto return the pid without waiting, so the caller must reap the
 * child.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/child_signals.h"
#include "support/sanitizer_report.h"
#include "support/temp_dir.h"

namespace {

[[noreturn]] void StartChild(const std::vector<std::string>& command, const std::string& folder,
                             int out, int err, int ignored = 0) {
    // A session of its own takes the child out of the test's process group and terminal. `ignored`
    // is set after the reset, so that signal stays ignored across exec.
    setsid();
    ResetChildSignals();
    if (ignored != 0) signal(ignored, SIG_IGN);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so command[0] must be a path. The codes 126 and 127 tell a
    // failed chdir from a failed exec.
    execv(argv[0], argv.data());
    _exit(127);
}

// Where the child's standard output goes; a pipe's read end is closed at once.
int OpenStdout(StdoutTarget target, const std::string& capture) {
    if (target == StdoutTarget::DevFull) return open("/dev/full", O_WRONLY);
    if (target == StdoutTarget::ClosedPipe) {
        int ends[2];
        if (pipe(ends) != 0) return -1;
        // With no reader left, the child's writes fail with EPIPE or raise SIGPIPE, which
        // ResetChildSignals left at its default.
        close(ends[0]);
        return ends[1];
    }
    return open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

// Where its standard error goes: a file of its own, or standard output's
// open file, whose one offset keeps the two streams in order.
int OpenStderr(StdoutTarget target, int out, const std::string& capture) {
    if (target == StdoutTarget::WithStandardError) return dup(out);
    return open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

ProcessResult RunOnce(const std::vector<std::string>& command, const std::string& folder,
                      StdoutTarget target) {
    TempDir capture;
    const int out = OpenStdout(target, capture / "out");
    const int err = OpenStderr(target, out, capture / "err");
    ProcessResult result;
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, out, err);
    // The parent closes its copies so that only the child holds these descriptors; for a closed
    // pipe this leaves no reader at all.
    close(out);
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = ReadFileBytes(capture / "out");
    // With WithStandardError, both streams are already in out, and err stays empty.
    if (target != StdoutTarget::WithStandardError) result.err = ReadFileBytes(capture / "err");
    return result;
}

std::string CommandLine(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& part : command) line += (line.empty() ? "" : " ") + part;
    return line;
}

#ifdef PIXSLING_UNDER_WINE
// Now and then (about once in a thousand runs) Wine fails to start a
// program: nothing on either stream, and an end that Pixsling.exe never
// chooses, since it ends with 0, 1 or 2. Other programs are not judged.
bool WineFailedToStart(const std::vector<std::string>& command, const ProcessResult& run) {
    const bool programsCode = run.exitCode >= 0 && run.exitCode <= 2;
    return command[0] == PIXSLING_WINE && run.out.empty() && run.err.empty() && !programsCode;
}
#endif

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder,
                         StdoutTarget target) {
    ProcessResult result = RunOnce(command, folder, target);
#ifdef PIXSLING_UNDER_WINE
    if (WineFailedToStart(command, result)) {
        std::printf("[ WINE RETRY ] Wine did not start the program (exit code %d, signal %d, no "
                    "output); one more run of: %s\n",
                    result.exitCode, result.signal, CommandLine(command).c_str());
        std::fflush(stdout);
        result = RunOnce(command, folder, target);
    }
#endif
    // Sanitizer reports go to standard error, which lives in out when the two streams share a
    // file.
    const std::string& errors = target == StdoutTarget::WithStandardError ? result.out : result.err;
    ExpectNoSanitizerReport(CommandLine(command), errors, result.exitCode);
    return result;
}

pid_t StartProcessInto(const std::vector<std::string>& command, const std::string& folder, int out,
                       int err, int ignored) {
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, out, err, ignored);
    return child;
}

pid_t StartProcess(const std::vector<std::string>& command, const std::string& folder) {
    // Both of the child's streams share this one descriptor. The parent closes its copy after the
    // fork and does not reap the child.
    const int nothing = open("/dev/null", O_WRONLY);
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, nothing, nothing);
    close(nothing);
    return child;
}
