#include "app/output_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

bool WriteAndClose(std::FILE* stream, const char* text) {
    const std::size_t length = std::strlen(text);
    bool ok = std::fwrite(text, 1, length, stream) == length &&
              std::fwrite("\r\n", 1, 2, stream) == 2;
    ok = std::fclose(stream) == 0 && ok;
    return ok;
}

}  // namespace

bool WriteOutputFile(const char* path, const char* text) {
    if (PlatformTargetKind(path) == PlatformTarget::Other) {
        std::FILE* stream = std::fopen(path, "wb");
        return stream != nullptr && WriteAndClose(stream, text);
    }
    std::string temporary;
    std::FILE* stream = PlatformCreateTempBeside(path, &temporary);
    if (stream == nullptr) return false;
    if (WriteAndClose(stream, text) && PlatformReplaceFile(temporary.c_str(), path)) return true;
    std::remove(temporary.c_str());
    return false;
}
