// The clipboard on POSIX: no clipboard of the system's own; helper
// programs for the displays (wl-copy, xclip, xsel), started with
// posix_spawn, and the terminal on standard error for OSC 52.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/posix/results.h"

extern char** environ;

struct PlatformHelper {
    pid_t process = 0;
    int input = -1;   // the write end of its standard input
    int errors = -1;  // the read end of its error output
};

namespace {

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// The helper's path in the first absolute folder of the PATH that holds it
// as an executable file. A relative folder (".", an empty entry) would run
// whatever the current folder holds under that name: it is passed over.
std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    for (const char* at = path;;) {
        const char* end = std::strchr(at, ':');
        const std::string folder(at, end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at));
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            struct stat facts;
            if (stat(candidate.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
                access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (end == nullptr) return {};
        at = end + 1;
    }
}

void CloseQuietly(int* descriptor) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
}

// The spawned program's descriptors: its input and error output our pipes,
// its output the null device, nothing else of ours.
PlatformResult SpawnWith(const char* path, const char* const* arguments, int input, int errors,
                         pid_t* process) {
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return FailedWith(error);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    error = posix_spawn(process, path, &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? Succeeded() : FailedWith(error);
}

// The first line of what is waiting in the helper's error output.
std::string FirstLine(int errors) {
    char text[512];
    const ssize_t got = read(errors, text, sizeof text - 1);
    if (got <= 0) return {};
    std::string said(text, static_cast<std::size_t>(got));
    const std::size_t end = said.find_first_of("\r\n");
    return end == std::string::npos ? said : said.substr(0, end);
}

double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

PlatformClipboardFacts PlatformGatherClipboardFacts() {
    PlatformClipboardFacts facts{};
    facts.wayland = Named("WAYLAND_DISPLAY");
    facts.x11 = Named("DISPLAY");
    if (facts.wayland) facts.wlCopy = FindOnPath("wl-copy");
    if (facts.x11) {
        facts.xclip = FindOnPath("xclip");
        facts.xsel = FindOnPath("xsel");
    }
    facts.terminal = isatty(STDERR_FILENO) == 1;
    facts.tmux = Named("TMUX");
    facts.screen = Named("STY");
    return facts;
}

PlatformResult PlatformSetClipboard(const std::string&, bool, const std::string&, bool* busy) {
    *busy = false;
    return FailedWith(ENOTSUP);
}

PlatformResult PlatformReadClipboard(bool, std::string*, bool* busy) {
    *busy = false;
    return FailedWith(ENOTSUP);
}

// Names in the page are the bytes the user's system gave them: UTF-8 here.
std::string PlatformUtf8OfHtmlText(const std::string& text) { return text; }

PlatformResult PlatformStartHelper(const char* path, const char* const* arguments,
                                   PlatformHelper** helper) {
    int input[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0) return FailedWith(errno);
    if (pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        close(input[0]);
        close(input[1]);
        return FailedWith(error);
    }
    auto* started = new (std::nothrow) PlatformHelper;
    PlatformResult result = started != nullptr ? SpawnWith(path, arguments, input[0], errors[1], &started->process)
                                               : FailedWith(ENOMEM);
    close(input[0]);
    close(errors[1]);
    if (!result.ok) {
        close(input[1]);
        close(errors[0]);
        delete started;
        return result;
    }
    started->input = input[1];
    started->errors = errors[0];
    *helper = started;
    return Succeeded();
}

PlatformResult PlatformWriteHelper(PlatformHelper* helper, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(helper->input, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return FailedWith(errno);
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return Succeeded();
}

PlatformResult PlatformFinishHelper(PlatformHelper* helper, int seconds, PlatformHelperEnd* end) {
    CloseQuietly(&helper->input);
    // A helper that serves the clipboard (xclip, wl-copy) leaves a child of
    // its own behind, holding its error output open: the output is read
    // once the helper itself has exited, never to its end.
    const double deadline = Now() + seconds;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(helper->process, &status, WNOHANG)) == 0 && Now() < deadline) {
        pollfd none{};
        poll(&none, 0, 10);
    }
    PlatformResult result = Succeeded();
    if (ended == 0) {
        kill(helper->process, SIGKILL);
        waitpid(helper->process, &status, 0);
        *end = {false, -1, {}};
    } else if (ended < 0) {
        result = FailedWith(errno);
    } else {
        end->exited = WIFEXITED(status);
        end->status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
        end->said = FirstLine(helper->errors);
    }
    CloseQuietly(&helper->errors);
    delete helper;
    return result;
}

void PlatformAbandonHelper(PlatformHelper* helper) {
    kill(helper->process, SIGKILL);
    CloseQuietly(&helper->input);
    int status = 0;
    while (waitpid(helper->process, &status, 0) < 0 && errno == EINTR) {
    }
    CloseQuietly(&helper->errors);
    delete helper;
}

PlatformResult PlatformWriteTerminal(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return FailedWith(errno);
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return Succeeded();
}
