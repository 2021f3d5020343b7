#include "convert/file_data.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/platform.h"

std::int16_t FileExists(const char* path) {
    return PlatformFindEntry(path).found ? 1 : 0;
}

std::int32_t FileSize(const char* path) {
    const PlatformEntry entry = PlatformFindEntry(path);
    if (!entry.found) return 0;
    if (entry.size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<std::int32_t>(entry.size);
}

std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char* mode) {
    if (FileExists(path) == 0) return 0;
    std::int32_t count = FileSize(path);
    if (count <= 0) return count;
    if (limit > 0 && limit < count) count = limit;

    *holder = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(count) + 1, 1));
    if (*holder == nullptr) return 0;
    PlatformPrepareLargeBlock(*holder, static_cast<std::size_t>(count) + 1);
    std::FILE* stream = std::fopen(path, mode);
    const bool whole = stream != nullptr &&
                       std::fread(*holder, 1, static_cast<std::size_t>(count), stream) ==
                           static_cast<std::size_t>(count);
    if (stream != nullptr) std::fclose(stream);
    if (!whole) {
        std::free(*holder);
        *holder = nullptr;
        return 0;
    }
    return count;
}
