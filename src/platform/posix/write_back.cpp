#include "platform/posix/write_back.h"

#include <fcntl.h>

namespace {

// Large enough that each call finds a good deal to write, small enough that
// little is left for the final sync. Measured on a virtual disk with 64 MiB
// pages: steps of 2 to 16 MiB all took the same time, a fifth less than none.
constexpr off_t kStep = 4 << 20;

}  // namespace

// Only a start: the call returns once the writes are queued, and a failure
// shows again, and is reported, at the sync.
void KeepWritingBack(WriteBack* writeBack, int descriptor, off_t written) {
#ifdef SYNC_FILE_RANGE_WRITE
    if (!writeBack->on || written - writeBack->started < kStep) return;
    const off_t upTo = written - written % kStep;
    sync_file_range(descriptor, writeBack->started, upTo - writeBack->started, SYNC_FILE_RANGE_WRITE);
    writeBack->started = upTo;
#else
    (void)writeBack;
    (void)descriptor;
    (void)written;
#endif
}
