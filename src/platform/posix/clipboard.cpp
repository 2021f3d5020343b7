// The clipboard on POSIX: no clipboard of the system's own; helper
// programs for the displays (wl-copy, xclip, xsel), started with
// posix_spawn on the whole text, kept in an anonymous file until it is
// complete, and the terminal on standard error for OSC 52.
#include <fcntl.h>
#include <sys/mman.h>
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
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/results.h"

extern char** environ;

struct PlatformHelper {
    std::string path;
    std::vector<std::string> arguments;
    int text = -1;  // the anonymous file that holds the text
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

// The spawned program's descriptors: its input the text, its error output
// our pipe, its output the null device, nothing else of ours. It starts
// with the default action for the signals this process ignores.
PlatformResult SpawnWith(const PlatformHelper& helper, int errors, pid_t* process) {
    std::vector<char*> arguments;
    for (const std::string& argument : helper.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return FailedWith(error);
    error = posix_spawnattr_init(&attributes);
    if (error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return FailedWith(error);
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_adddup2(&actions, helper.text, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    error = posix_spawn(process, helper.path.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? Succeeded() : FailedWith(error);
}

// Waits for the process until the deadline; kills it past that.
PlatformResult AwaitHelper(pid_t process, int seconds, PlatformHelperEnd* end, int errors) {
    // A helper that serves the clipboard (xclip, wl-copy) leaves a child of
    // its own behind, holding its error output open: the output is read
    // once the helper itself has exited, never to its end.
    const double deadline = Now() + seconds;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(process, &status, WNOHANG)) == 0 && Now() < deadline) {
        pollfd none{};
        poll(&none, 0, 10);
    }
    if (ended == 0) {
        kill(process, SIGKILL);
        waitpid(process, &status, 0);
        *end = {false, -1, {}};
        return Succeeded();
    }
    if (ended < 0) return FailedWith(errno);
    end->exited = WIFEXITED(status);
    end->status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    end->said = FirstLine(errors);
    return Succeeded();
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

PlatformResult PlatformPrepareHelper(const char* path, const char* const* arguments,
                                     PlatformHelper** helper) {
    const int text = memfd_create("pixsling-clipboard", MFD_CLOEXEC);
    if (text < 0) return FailedWith(errno);
    auto* prepared = new (std::nothrow) PlatformHelper;
    if (prepared == nullptr) {
        close(text);
        return FailedWith(ENOMEM);
    }
    try {
        prepared->path = path;
        for (const char* const* argument = arguments; *argument != nullptr; ++argument) {
            prepared->arguments.emplace_back(*argument);
        }
    } catch (const std::bad_alloc&) {
        close(text);
        delete prepared;
        return FailedWith(ENOMEM);
    }
    prepared->text = text;
    *helper = prepared;
    return Succeeded();
}

PlatformResult PlatformWriteHelper(PlatformHelper* helper, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(helper->text, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return FailedWith(errno);
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return Succeeded();
}

PlatformResult PlatformRunHelper(PlatformHelper* helper, int seconds, PlatformHelperEnd* end) {
    int errors[2];
    PlatformResult result = Succeeded();
    if (lseek(helper->text, 0, SEEK_SET) != 0) {
        result = FailedWith(errno);
    } else if (pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        result = FailedWith(errno);
    } else {
        pid_t process = 0;
        result = SpawnWith(*helper, errors[1], &process);
        close(errors[1]);
        if (result.ok) result = AwaitHelper(process, seconds, end, errors[0]);
        close(errors[0]);
    }
    PlatformReleaseHelper(helper);
    return result;
}

void PlatformReleaseHelper(PlatformHelper* helper) {
    close(helper->text);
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
