// The controlling terminal as a source of input bytes: keys, and the answers
// to the cursor position request. Opened once, in raw mode without echo
// (Ctrl-C still interrupts), and restored on every way out and while the
// process is stopped (Ctrl-Z); raw mode is set again when it goes on.
#pragma once

#include <cstddef>

// The terminal's descriptor, opened on first use; -1 when there is none.
int TtyDescriptor();
// Reads what the terminal has sent into the pending bytes, waiting at most
// timeoutMs for the first byte. True when something arrived. Bytes beyond
// what the pending buffer holds are dropped: only a terminal that sends
// pages of keys that nothing takes loses any.
bool TtyReadAvailable(int timeoutMs);
// Bytes read from the terminal and not yet taken, NUL-terminated; their
// count goes to `*count`.
const char* TtyPending(std::size_t* count);
// Takes `count` pending bytes from `at` on out of the pending ones.
void TtyTakePending(std::size_t at, std::size_t count);
