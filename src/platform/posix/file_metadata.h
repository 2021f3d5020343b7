// What a replaced file keeps, carried over to the file that replaces it.
#pragma once

#include <sys/stat.h>

#include <string>

// Owner and group where this process may set them, then the permission bits
// (set-user-ID and set-group-ID only when owner and group both stayed, so
// they never come to mean another user), then the extended attributes, the
// ACL among them: the new file ends with those the old one had (file
// capabilities excepted) and without any it inherited that the old one
// lacked. `name` in `folder` is the old file, which must still be the object
// `from` describes. Steps the system refuses are left out: the file then
// keeps the narrow permissions it was made with.
void CopyFileMetadata(int descriptor, int folder, const std::string& name, const struct stat& from);
