// The parts of a path, and the names under which a process reaches its own
// open descriptors.
#pragma once

#include <string>

// "." for a bare name; "/" for a name in the root.
std::string FolderOf(const std::string& path);
std::string LastComponent(const std::string& path);

// The descriptor of this process that `path` names ("/dev/stdin",
// "/dev/fd/1", ...), or -1. Opening one anew would truncate the file behind
// it, or replace it by rename, where the descriptor may be appending to it.
int OwnStreamNamed(const std::string& path);
