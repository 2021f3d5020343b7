// Directory look-ups and whole-file loading.
#pragma once

#include <cstdint>

// 1 when the path (wildcards allowed) names a directory entry, else 0.
std::int16_t FileExists(const char* path);
// The entry's size; 0 when nothing is found, -1 when the size does not fit a
// signed 32-bit count.
std::int32_t FileSize(const char* path);
// Loads the file's bytes (at most `limit` when limit > 0) into a new block
// followed by one zero byte, which the (null) holder takes. Gives the count;
// 0 or less means nothing was loaded and the holder stays null. A read that
// delivers fewer bytes than the file's size loads nothing.
std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char* mode);
