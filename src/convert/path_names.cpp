#include "convert/path_names.h"

#include <cstring>

#include "convert/text_ops.h"

namespace {

char extensionBuffer[kPathPieceLimit + 1];
char fileNameBuffer[kPathPieceLimit + 1];

}  // namespace

char* GetFileExtension(const char* path) {
    std::memset(extensionBuffer, 0, sizeof extensionBuffer);
    if (path == nullptr || path[0] == '\0') return extensionBuffer;
    for (std::size_t i = std::strlen(path); i-- > 0;) {
        if (path[i] == '\\') break;
        if (path[i] == '.') {
            CopyStringN(extensionBuffer, path + i, kPathPieceLimit);
            break;
        }
    }
    if (extensionBuffer[0] == '\0' && path[std::strlen(path) - 1] == '*') {
        CopyStringN(extensionBuffer, ".*", kPathPieceLimit);
    }
    return extensionBuffer;
}

char* GetImageType(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return StripLeadingChar(GetFileExtension(path), '.');
}

const char* ImageTypeToken(const char* type) {
    if (type != nullptr && EqualIgnoringCase(type, "svg", 0)) return "svg+xml";
    return type;
}

char* GetFileName(const char* path) {
    std::memset(fileNameBuffer, 0, sizeof fileNameBuffer);
    if (path == nullptr || path[0] == '\0') return fileNameBuffer;
    if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) return fileNameBuffer;
    std::int32_t cut = FindLastChar(path, '\\');
    if (cut == 0) cut = FindLastChar(path, '/');
    CopyStringN(fileNameBuffer, path + cut, kPathPieceLimit);
    return fileNameBuffer;
}
