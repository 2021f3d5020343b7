// What a replaced file keeps, carried over to the file that replaces it.
#pragma once

#include <sys/stat.h>

#include <string>

// Owner and group, then the permission bits, then the extended attributes,
// the ACL among them: the new file ends with those the old one had (file
// capabilities excepted, which would make a page a privileged program) and
// without any it inherited that the old one lacked. `name` in `folder` is
// the old file as it is now, which must still be a regular file. 0 when
// every step was done (or the old file is gone, with nothing to keep), else the first refused step's errno.
int CopyFileMetadata(int descriptor, int folder, const std::string& name);
