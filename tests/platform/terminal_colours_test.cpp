// The colours a terminal has in force, as the console's screen reports them:
// the plain ones until a colour is set, then the one set last. Each case runs
// in a child whose standard output is a pseudo-terminal of its own.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/text_attribute.h"

namespace {

// The attribute the screen reports after each of `set` is set in turn (none:
// before any), as the child's exit code: 0 when each report matched, else
// 1 + the step that did not.
int ReportedAfter(const std::vector<std::uint16_t>& set) {
    const pid_t child = fork();
    if (child == 0) {
        int terminal = -1, user = -1;
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (openpty(&terminal, &user, nullptr, nullptr, &size) != 0) _exit(100);
        dup2(user, STDOUT_FILENO);
        setenv("TERM", "xterm", 1);
        const PlatformHandle output = PlatformStdOutput();
        PlatformScreen screen{};
        if (!PlatformReadScreen(output, &screen).ok || screen.attribute != kPlainAttribute) _exit(1);
        for (std::size_t step = 0; step < set.size(); ++step) {
            if (!PlatformSetAttribute(output, set[step]).ok) _exit(50);
            if (!PlatformReadScreen(output, &screen).ok || screen.attribute != set[step]) {
                _exit(2 + static_cast<int>(step));
            }
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TerminalColours, TheScreenReportsThePlainColoursThenTheLastSet) {
    const std::vector<std::vector<std::uint16_t>> cases = {
        {}, {0x1F}, {0x40, kPlainAttribute}, {0x70, 0x0E, 0x40}};
    for (const auto& set : cases) EXPECT_EQ(ReportedAfter(set), 0) << set.size() << " set";
}
