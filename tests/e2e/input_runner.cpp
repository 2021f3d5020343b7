/*
 * Runs a command in a child process with its standard input set up as a pipe, a file, a
 * pseudo-terminal or left closed, and captures its standard output and standard error in a
 * temporary folder. RunWithInput gets the input ends from OpenInput, opens the capture files and
 * forks. The child, in StartChild, puts the ends on descriptors 0 to 2, changes folder, caps its
 * address space and execs. Meanwhile the parent feeds a pipe from another thread, waits for the
 * child, and reads back what was captured.
 */
#include "e2e/input_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "support/child_signals.h"
#include "support/temp_dir.h"

namespace {

bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // error, such as the reader having closed the pipe, returns false.
        const ssize_t done = write(fd, bytes, count);
        if (done <= 0) return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Feeds the pipe until everything is written or the reader has gone.
void Feed(int fd, const InputRun& input) {
    bool open = WriteAll(fd, input.bytes.data(), input.bytes.size());
    // Zeros go out in 64 KiB chunks. For example, 150000 zeros are written as 65536, 65536 and
    // then 18928.
    const std::string zeros(1 << 16, '\0');
    for (unsigned long long left = input.zeros; open && left > 0;) {
        const std::size_t step = static_cast<std::size_t>(std::min<unsigned long long>(left, zeros.size()));
        open = WriteAll(fd, zeros.data(), step);
        left -= step;
    }
    // Closing the write end is what gives the child end of file.
    close(fd);
}

[[noreturn]] void StartChild(const std::vector<std::string>& command, const std::string& folder,
                             const int ends[3], rlim_t addressSpace) {
    for (int i = 0; i < 3; ++i) {
        // A negative end closes that descriptor, which is how InputKind::Closed leaves descriptor
        // 0 with nothing open.
        if (ends[i] < 0) {
            close(i);
        } else {
            dup2(ends[i], i);
        }
    }
    ResetChildSignals();
    // Each failure has its own exit code, 126, 125 or 127, so the caller can tell a failed chdir,
    // setrlimit or exec apart.
    if (chdir(folder.c_str()) != 0) _exit(126);
    const rlimit limit{addressSpace, addressSpace};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The child's standard input, and what must be closed or fed once it runs.
struct InputEnd {
    int child = -1;
    int feed = -1;      // the pipe's write end
    int terminal = -1;  // the terminal's controlling side
};

InputEnd OpenInput(const InputRun& input, const TempDir& capture) {
    InputEnd end;
    if (input.kind == InputKind::File) {
        const std::string path = capture.Write("in", input.bytes);
        // truncate sets the file to sparseSize, so a larger size becomes zeros that take no blocks
        // on disk.
        if (input.sparseSize > 0 && truncate(path.c_str(), static_cast<off_t>(input.sparseSize)) != 0) {
            return end;
        }
        end.child = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (end.child >= 0 && lseek(end.child, input.offset, SEEK_SET) != input.offset) {
            close(end.child);
            end.child = -1;
        }
    } else if (input.kind == InputKind::Closed) {
        return end;
    } else if (input.kind == InputKind::Terminal) {
        // terminal is the controlling side of the pseudo-terminal. child gets the other side,
        // which becomes the child's standard input.
        if (openpty(&end.terminal, &end.child, nullptr, nullptr, nullptr) != 0) end.child = -1;
        if (end.terminal >= 0) fcntl(end.terminal, F_SETFD, FD_CLOEXEC);
    } else {
        int ends[2];
        // Only the child's end is passed on: a write end left in the child
        // would keep its pipe from ever ending.
        if (pipe2(ends, O_CLOEXEC) == 0) {
            end.child = ends[0];
            end.feed = ends[1];
        }
    }
    return end;
}

}  // namespace

ProcessResult RunWithInput(const std::vector<std::string>& command, const std::string& folder,
                           const InputRun& input) {
    TempDir capture;
    const InputEnd in = OpenInput(input, capture);
    const int out = open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ProcessResult result;
    // On failure the caller gets a default ProcessResult. Only Closed may run without an input
    // end.
    if ((in.child < 0 && input.kind != InputKind::Closed) || out < 0 || err < 0) return result;
    // A reader that leaves early must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    const int ends[3] = {in.child, out, err};
    const pid_t child = fork();
    if (child == 0) StartChild(command, folder, ends, input.addressSpace);
    // The parent drops its copies of the child's descriptors so that only the child holds them.
    if (in.child >= 0) close(in.child);
    close(out);
    close(err);
    std::thread feeder;
    // Feeding on its own thread lets input larger than the pipe's buffer reach the child while the
    // parent waits.
    if (in.feed >= 0) feeder = std::thread(Feed, in.feed, std::cref(input));
    int status = 0;
    waitpid(child, &status, 0);
    // The join comes after waitpid. Once the child has ended its read end is gone, so any write
    // that is still pending fails and Feed returns.
    if (feeder.joinable()) feeder.join();
    if (in.terminal >= 0) close(in.terminal);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = ReadFileBytes(capture / "out");
    result.err = ReadFileBytes(capture / "err");
    return result;
}
