#include "convert/path_names.h"

#include <cstdlib>
#include <cstring>

#include "convert/image_types.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

// Grown to fit: a Windows name alone may take 765 bytes of UTF-8, and a
// piece cut short would lose its end in the middle of a character. Plain
// blocks, kept for the process: nothing to construct or destroy around main.
struct PieceBuffer {
    char* text;
    std::size_t capacity;
};
PieceBuffer extensionBuffer{nullptr, 0};
PieceBuffer fileNameBuffer{nullptr, 0};

char* Hold(PieceBuffer* buffer, const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    if (size > buffer->capacity) {
        char* grown = static_cast<char*>(std::realloc(buffer->text, size));
        if (grown == nullptr) return nullptr;
        buffer->text = grown;
        buffer->capacity = size;
    }
    std::memcpy(buffer->text, text, size);
    return buffer->text;
}

}  // namespace

char* GetFileExtension(const char* path) {
    if (path == nullptr || path[0] == '\0') return Hold(&extensionBuffer, "");
    const std::size_t length = std::strlen(path);
    for (std::size_t i = length; i-- > 0;) {
        if (path[i] == '\\' && PlatformBackslashSeparates()) break;
        if (path[i] == '.') return Hold(&extensionBuffer, path + i);
    }
    return Hold(&extensionBuffer, path[length - 1] == '*' ? ".*" : "");
}

char* GetImageType(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    char* extension = GetFileExtension(path);
    return extension != nullptr ? StripLeadingChar(extension, '.') : nullptr;
}

// Every known extension is short: a longer type is none of them, and the
// look-up takes no memory, so that nothing here can fail or throw.
const char* ImageTypeToken(const char* type) {
    if (type == nullptr) return nullptr;
    char extension[16] = ".";
    if (std::strlen(type) >= sizeof extension - 1) return type;
    std::memcpy(extension + 1, type, std::strlen(type) + 1);
    const ImageType* known = ImageTypeOfExtension(extension);
    return known != nullptr && known->pageToken != nullptr ? known->pageToken : type;
}

char* GetFileName(const char* path) {
    if (path == nullptr || path[0] == '\0') return Hold(&fileNameBuffer, "");
    if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) {
        return Hold(&fileNameBuffer, "");
    }
    std::int32_t cut = PlatformBackslashSeparates() ? FindLastChar(path, '\\') : 0;
    if (cut == 0) cut = FindLastChar(path, '/');
    return Hold(&fileNameBuffer, path + cut);
}
