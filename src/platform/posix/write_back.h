// Write-back started while a file is still being written: the disk works on
// the first megabytes of a page while the rest is encoded, and the sync
// that makes the page durable waits only for the last few.
#pragma once

#include <sys/types.h>

struct WriteBack {
    bool on = false;
    off_t started = 0;  // the bytes before this are on their way to the disk
};

// Starts the disk writing each whole step of the file written since the last
// one, once `written` bytes are in it; nothing unless `on`.
void KeepWritingBack(WriteBack* writeBack, int descriptor, off_t written);
