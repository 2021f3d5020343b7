#include "support/run_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/temp_dir.h"

namespace {

[[noreturn]] void StartChild(const std::vector<std::string>& command, const std::string& folder,
                             int out, int err) {
    setsid();
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Where the child's standard output goes; a pipe's read end is closed at once.
int OpenStdout(StdoutTarget target, const std::string& capture) {
    if (target == StdoutTarget::DevFull) return open("/dev/full", O_WRONLY);
    if (target == StdoutTarget::ClosedPipe) {
        int ends[2];
        if (pipe(ends) != 0) return -1;
        close(ends[0]);
        return ends[1];
    }
    return open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& folder,
                         StdoutTarget target) {
    TempDir capture;
    const int out = OpenStdout(target, capture / "out");
    const int err = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessResult result;
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, out, err);
    close(out);
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = ReadFileBytes(capture / "out");
    result.err = ReadFileBytes(capture / "err");
    return result;
}

pid_t StartProcess(const std::vector<std::string>& command, const std::string& folder) {
    const int nothing = open("/dev/null", O_WRONLY);
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, nothing, nothing);
    close(nothing);
    return child;
}
