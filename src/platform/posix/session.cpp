/*
 * The run's single session record, in static storage, reached through Session().
 */
#include "platform/posix/session.h"

namespace {

PosixSession session;

}  // namespace

PosixSession& Session() { return session; }
