/*
 * Holds the one zero-initialized WindowsSession that Session() returns.
 */
#include "platform/win32/session.h"

namespace {

WindowsSession session;

}  // namespace

WindowsSession& Session() { return session; }
