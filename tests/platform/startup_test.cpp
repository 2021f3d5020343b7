// The process's start and end. Standard descriptors that were closed are
// held on the null device, so that no file opened later takes their
// numbers, and are remembered as closed. A signal that ends the process runs
// every cleanup in force first. Each case runs in a child of its own, whose
// descriptors and signals it may change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/ending_signals.h"
#include "platform/posix/held_descriptors.h"

namespace {

// What the child found, as bits of its exit code: 1 a descriptor left
// closed, 2 a closed one not remembered, 4 an open one taken for closed.
int StartWithClosed(const std::vector<int>& closing) {
    const pid_t child = fork();
    if (child == 0) {
        for (const int descriptor : closing) close(descriptor);
        PlatformStartup();
        int found = 0;
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            bool closed = false;
            for (const int each : closing) closed = closed || each == descriptor;
            if (fcntl(descriptor, F_GETFD) == -1) found |= 1;
            if (closed && !WasClosedAtStart(descriptor)) found |= 2;
            if (!closed && WasClosedAtStart(descriptor)) found |= 4;
        }
        _exit(found);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Startup, ClosedStandardDescriptorsAreHeldAndRemembered) {
    const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closing : cases) {
        EXPECT_EQ(StartWithClosed(closing), 0) << closing.size() << " closed, first "
                                               << (closing.empty() ? -1 : closing[0]);
    }
}

namespace {

// Where the child's cleanups say that they ran.
int cleanupReport = -1;

void Say(char what) {
    ssize_t ignored = write(cleanupReport, &what, 1);
    (void)ignored;
}
void CleanUpA() { Say('A'); }
void CleanUpB() { Say('B'); }
void CleanUpC() { Say('C'); }

struct CleanupCase {
    std::string steps;  // a capital letter pushes that cleanup, a small one pops it
    std::string ran;    // the cleanups that SIGTERM then ran, in order
};

EndingCleanup CleanupNamed(char letter) {
    switch (letter) {
        case 'A': return CleanUpA;
        case 'B': return CleanUpB;
        default: return CleanUpC;
    }
}

// What the cleanups said until the child ended, which `*ended` tells: no
// more than a runaway handler would show, and not past the deadline.
std::string ReadReport(int descriptor, bool* ended) {
    constexpr std::size_t kMostSaid = 16;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string said;
    *ended = false;
    while (said.size() <= kMostSaid) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char letter = 0;
        if (read(descriptor, &letter, 1) != 1) {
            *ended = true;
            break;
        }
        said += letter;
    }
    return said;
}

// The child takes the steps and is sent SIGTERM, which must end it as the
// default action does, after the cleanups. What they said, and whether it
// ended so, come back.
std::string RunCleanups(const std::string& steps, bool* endedBySignal) {
    int report[2];
    if (pipe(report) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        cleanupReport = report[1];
        signal(SIGTERM, SIG_DFL);
        int inForce = 0;
        for (const char step : steps) {
            const bool push = step >= 'A' && step <= 'Z';
            const EndingCleanup cleanup = CleanupNamed(push ? step : static_cast<char>(step - 32));
            if (push && !PushEndingCleanup(cleanup)) _exit(2);
            if (!push) PopEndingCleanup(cleanup);
            inForce += push ? 1 : -1;
        }
        // The last one off puts the action back as it was.
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        if (inForce == 0 && (now.sa_flags & SA_SIGINFO) != 0) _exit(3);
        raise(SIGTERM);
        _exit(1);
    }
    close(report[1]);
    bool ended = false;
    const std::string ran = ReadReport(report[0], &ended);
    close(report[0]);
    // A child that loops in its handler, or hangs, is stopped here.
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    *endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    return ran;
}

}  // namespace

TEST(EndingSignals, EveryCleanupInForceRunsTheLastPushedFirst) {
    const std::vector<CleanupCase> cases = {
        {"", ""},           {"A", "A"},         {"AB", "BA"},     {"ABC", "CBA"},
        {"ABb", "A"},       {"ABa", "B"},       {"Aa", ""},       {"ABba", ""},
        {"AaB", "B"},       {"ABbC", "CA"},
    };
    for (const CleanupCase& each : cases) {
        bool endedBySignal = false;
        EXPECT_EQ(RunCleanups(each.steps, &endedBySignal), each.ran) << each.steps;
        EXPECT_TRUE(endedBySignal) << each.steps;
    }
}
