// The process's start: standard descriptors that were closed are held on
// the null device, so that no file opened later takes their numbers, and
// are remembered as closed. Each case runs in a child of its own, whose
// descriptors it may close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/platform.h"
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
