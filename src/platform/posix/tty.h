// The controlling terminal as a source of input bytes: keys, and the answers
// to the cursor position request. Opened once, in raw mode without echo
// (Ctrl-C still interrupts), and restored on every way out and while the
// process is stopped (Ctrl-Z); raw mode is set again when it goes on.
#pragma once

#include <string>

// The terminal's descriptor, opened on first use; -1 when there is none.
int TtyDescriptor();
// Reads what the terminal has sent into TtyPending(), waiting at most
// timeoutMs for the first byte. True when something arrived.
bool TtyReadAvailable(int timeoutMs);
// Bytes read from the terminal and not yet taken.
std::string& TtyPending();
