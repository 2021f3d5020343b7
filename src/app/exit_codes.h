// The process's exit codes: scripts tell a page from a failure by them.
#pragma once

constexpr int kExitShown = 0;    // the help, or the version
constexpr int kExitWritten = 1;  // a page was written, as it always has been
constexpr int kExitNoPage = 2;   // no page: a refusal or a failure
