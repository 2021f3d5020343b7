#include "platform/posix/held_descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/posix/session.h"

// A file opened later would take a closed standard descriptor's number, and
// every message meant for it would land in that file (a page, say). The null
// device holds the number instead, opened the wrong way round so that the
// descriptor still fails every use as a closed one did: lost output is still
// reported, and nothing is silently thrown away. One poll that waits for
// nothing tells all three apart, a closed one by POLLNVAL; should the poll
// fail, each is asked on its own.
void HoldClosedStandardDescriptors() {
    const int wrongWay[] = {O_WRONLY, O_RDONLY, O_RDONLY};
    pollfd standard[std::size(wrongWay)] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const int polled = poll(standard, std::size(standard), 0);
    if (polled == 0) return;
    for (int descriptor = 0; descriptor < static_cast<int>(std::size(wrongWay)); ++descriptor) {
        const bool closed = polled > 0 ? (standard[descriptor].revents & POLLNVAL) != 0
                                       : fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
        if (!closed) continue;
        Session().closedAtStart[descriptor] = true;
        const int held = open("/dev/null", wrongWay[descriptor]);
        if (held >= 0 && held != descriptor) close(held);
    }
}

bool WasClosedAtStart(int descriptor) {
    return descriptor >= 0 && descriptor < 3 && Session().closedAtStart[descriptor];
}
