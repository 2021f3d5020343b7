// Where a page for a named output path really goes, links followed.
#pragma once

#include <string>

enum class OutputKind {
    Stream,   // a descriptor this process already holds (/dev/stdout, /dev/fd/N)
    File,     // a regular file, or a new one
    Other,    // a device, a pipe, a folder: opened as it is
    Refused,  // what the path names cannot be established; errno says why
};

struct OutputTarget {
    OutputKind kind;
    int stream;        // the descriptor, for a stream
    std::string path;  // the last link's target, for a file or anything else
};

OutputTarget ResolveOutputTarget(const char* path);

// "." for a bare name; "/" for a name in the root.
std::string FolderOf(const std::string& path);
std::string LastComponent(const std::string& path);
