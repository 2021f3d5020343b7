#include "convert/path_names.h"

#include <cstring>
#include <string>

#include "convert/image_types.h"
#include "convert/text_ops.h"

namespace {

// Grown to fit: a Windows name alone may take 765 bytes of UTF-8, and a
// piece cut short would lose its end in the middle of a character.
std::string extensionBuffer;
std::string fileNameBuffer;

char* Hold(std::string* buffer, const char* text) {
    buffer->assign(text);
    return &(*buffer)[0];
}

}  // namespace

char* GetFileExtension(const char* path) {
    if (path == nullptr || path[0] == '\0') return Hold(&extensionBuffer, "");
    const std::size_t length = std::strlen(path);
    for (std::size_t i = length; i-- > 0;) {
        if (path[i] == '\\') break;
        if (path[i] == '.') return Hold(&extensionBuffer, path + i);
    }
    return Hold(&extensionBuffer, path[length - 1] == '*' ? ".*" : "");
}

char* GetImageType(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return StripLeadingChar(GetFileExtension(path), '.');
}

const char* ImageTypeToken(const char* type) {
    if (type == nullptr) return nullptr;
    const ImageType* known = ImageTypeOfExtension(("." + std::string(type)).c_str());
    return known != nullptr && known->pageToken != nullptr ? known->pageToken : type;
}

char* GetFileName(const char* path) {
    if (path == nullptr || path[0] == '\0') return Hold(&fileNameBuffer, "");
    if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) {
        return Hold(&fileNameBuffer, "");
    }
    std::int32_t cut = FindLastChar(path, '\\');
    if (cut == 0) cut = FindLastChar(path, '/');
    return Hold(&fileNameBuffer, path + cut);
}
