#include "e2e/safety/run_row.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/other_user.h"
#include "support/run_process.h"
#include "support/sanitizer_report.h"
#include "support/tool_output.h"

namespace {

#ifdef PIXSLING_UNDER_WINE
// Wine runs a user's programs only in a prefix of that user's own: one for
// "nobody", made on first use (some seconds) and kept for later runs.
std::string NobodysWinePrefix() {
    static const std::string home =
        "/tmp/pixsling-wine-nobody-" + std::to_string(std::hash<std::string>{}(PIXSLING_BINARY));
    static bool ready = false;
    if (ready) return home;
    std::filesystem::create_directories(home);
    EXPECT_EQ(chown(home.c_str(), 65534, 65534), 0);
    const std::vector<std::string> boot = AsOtherUser(
        {"/usr/bin/env", "HOME=" + home, "WINEPREFIX=" + home + "/prefix", "/bin/sh", "-c",
         "wineboot --init >/dev/null 2>&1; wineserver --wait"},
        "", home);
    EXPECT_EQ(RunProcess(boot, home).exitCode, 0);
    ready = true;
    return home;
}

std::vector<std::string> AsNobody(const std::vector<std::string>& command, const Scene& scene) {
    const std::string home = NobodysWinePrefix();
    std::vector<std::string> inPrefix = {"/usr/bin/env", "HOME=" + home, "WINEPREFIX=" + home + "/prefix"};
    inPrefix.insert(inPrefix.end(), command.begin(), command.end());
    return AsOtherUser(inPrefix, PIXSLING_BINARY, scene.dir().path());
}
#else
std::vector<std::string> AsNobody(const std::vector<std::string>& command, const Scene& scene) {
    return AsOtherUser(command, command.front(), scene.dir().path());
}
#endif

std::vector<std::string> Command(const SafetyRow& row, const Scene& scene) {
    std::vector<std::string> arguments = {Typed(row.input)};
    if (!row.target.empty()) arguments.push_back(TypedTarget(row));
    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
    if (row.quiet) arguments.push_back("/Q");
    std::vector<std::string> command = ToolCommand(arguments);
    if (row.asNobody) command = AsNobody(command, scene);
    command.insert(command.begin(), row.wrapper.begin(), row.wrapper.end());
    // A row that acts while the page is written races the tool: on a busy
    // machine a whole page was once written and put in place before the
    // woken watcher ran. Niced, the tool yields to the watcher (and to the
    // other work) whenever both want a processor. nice execs the tool, so
    // the child is still the tool.
    if (row.during != During::Nothing) command.insert(command.begin(), {"/usr/bin/nice", "-n", "10"});
    if (row.redirections.empty()) return command;
    command.insert(command.begin(), {"/bin/sh", "-c", "exec \"$@\" " + row.redirections, "sh"});
    return command;
}

bool IsTemporaryName(const std::string& name) { return name.rfind(".pxs", 0) == 0; }

// The folder where the row's temporary file shows.
std::string TargetFolder(const SafetyRow& row, const Scene& scene) {
    return std::filesystem::path(scene / row.target).parent_path().string();
}

// A temporary file in `folder`; with `written`, one that holds some of the
// page, so that everything its set-up does (the old file's metadata tried
// on it) is done.
bool HasTemporaryFile(const std::string& folder, bool written) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!IsTemporaryName(entry.path().filename().string())) continue;
        std::error_code gone;
        if (!written || (entry.file_size(gone) > 0 && !gone)) return true;
    }
    return false;
}

// Waits, with a deadline, until a temporary file shows in `folder` (holding
// page bytes where `written`); false when the process ended first (looked at
// without reaping it) or the deadline passed. The wait sleeps on the
// folder's changes rather than looking again and again: a watcher that spins
// is the one the scheduler puts last when the machine is busy, and a whole
// page was once written and renamed before it looked (a woken watcher runs
// at once).
bool WaitForTemporaryFile(pid_t child, const std::string& folder, bool written) {
    const int changes = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(changes, 0) << "inotify";
    if (changes < 0) return false;
    inotify_add_watch(changes, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_ATTRIB);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        seen = HasTemporaryFile(folder, written);
        siginfo_t ended{};
        const int looked = waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
        if (seen || (looked == 0 && ended.si_pid == child)) break;
        // The child's end makes no change in the folder: it is looked for
        // again at least every 20 ms.
        pollfd wait{changes, POLLIN, 0};
        if (poll(&wait, 1, 20) > 0) {
            char events[4096];
            while (read(changes, events, sizeof events) > 0) {
            }
        }
    }
    close(changes);
    return seen;
}

// What another program does while the tool is stopped mid-write.
void Meanwhile(const SafetyRow& row, const Scene& scene, pid_t child) {
    if (row.during == During::Signal) {
        kill(child, row.signal);
        return;
    }
    kill(child, SIGSTOP);
    if (row.during == During::Suspended) {
        siginfo_t stopped{};
        waitid(P_PID, static_cast<id_t>(child), &stopped, WSTOPPED | WNOWAIT);
    }
    if (row.during == During::EntryAppears) scene.Write(row.target, "theirs");
    if (row.during == During::TargetNarrowed) chmod((scene / row.target).c_str(), 0600);
    if (row.during == During::Swapped) row.swap(scene);
    if (row.during == During::InputRewritten) {
        // The same size, other bytes: only the file's times tell.
        RunProcess({"/bin/sh", "-c", "printf BBBB | dd of=\"$0\" conv=notrunc status=none",
                    scene / row.input},
                   scene.dir().path());
    }
    kill(child, SIGCONT);
}

std::string CommandLine(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& part : command) line += (line.empty() ? "" : " ") + part;
    return line;
}

// Runs the row with something happening once its temporary file is there.
ProcessResult RunWatched(const SafetyRow& row, const Scene& scene) {
    const std::vector<std::string> command = Command(row, scene);
    TempDir capture;
    const int out = open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t child = StartProcessInto(command, scene.dir().path(), out, err, row.ignoredFromStart);
    close(out);
    close(err);
    // A target narrowed before the metadata is first taken would prove
    // nothing. Pixsling.exe marks its temporary file for deletion the moment
    // after making it: a signal that ends Wine within that moment is not
    // what a row of a signal mid-write shows.
    const bool written = row.during == During::TargetNarrowed ||
                         (kUnderWine && row.during == During::Signal);
    const bool seen = WaitForTemporaryFile(child, TargetFolder(row, scene), written);
    if (seen) Meanwhile(row, scene, child);
    EXPECT_TRUE(seen) << "no temporary file appeared while the page was written";
    int status = 0;
    waitpid(child, &status, 0);
    ProcessResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = ReadFileBytes(capture / "out");
    result.err = ReadFileBytes(capture / "err");
    ExpectNoSanitizerReport(CommandLine(command), result.err, result.exitCode);
    return result;
}

}  // namespace

std::string Typed(const std::string& path) {
    std::string typed = path;
    if (kUnderWine) {
        for (char& c : typed) c = c == '/' ? '\\' : c;
    }
    return typed;
}

std::string TypedTarget(const SafetyRow& row) {
    return kUnderWine && !row.wineTarget.empty() ? row.wineTarget : Typed(row.target);
}

ProcessResult RunRow(const SafetyRow& row, const Scene& scene) {
    if (row.during == During::Nothing) return RunProcess(Command(row, scene), scene.dir().path());
    return RunWatched(row, scene);
}

std::vector<std::string> Leftovers(const Scene& scene) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scene.dir().path())) {
        if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
    }
    return found;
}
