// What a replaced file keeps, carried over to the file that replaces it.
#pragma once

#include <sys/stat.h>

#include <string>

// Owner and group where this process may set them, then the permission bits
// (set-user-ID and set-group-ID only when owner and group both stayed, so
// they never come to mean another user), then every extended attribute the
// process may set, the ACL among them. Steps the system refuses are left
// out: the file then keeps the narrow permissions it was made with.
void CopyFileMetadata(int descriptor, const std::string& fromPath, const struct stat& from);
