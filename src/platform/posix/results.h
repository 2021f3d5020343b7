// The outcomes the POSIX back end returns: a failure always carries a reason,
// EIO where the system gave none.
#pragma once

#include <cerrno>

#include "platform/platform.h"

inline PlatformResult Succeeded() { return {true, 0}; }

inline PlatformResult FailedWith(int error) {
    return {false, static_cast<unsigned long>(error != 0 ? error : EIO)};
}
