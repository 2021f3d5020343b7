// Paths for the wide file calls. A path too long for MAX_PATH goes in its
// full "\\?\" form, which the system takes up to its own limit of about
// 32767 characters; a shorter one stays as typed, so that relative paths and
// device names ("NUL", "CON") keep their usual meaning.
#pragma once

#include <string>

// The absolute form of `path`; empty when the system cannot make one.
std::wstring FullPath(const std::wstring& path);
// `path` ready for a file call.
std::wstring CallPath(const std::wstring& path);
std::wstring CallPath(const char* utf8Path);
// The folder part of a full path, with its trailing separator.
std::wstring FolderOf(const std::wstring& fullPath);
