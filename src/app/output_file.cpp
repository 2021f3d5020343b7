/*
 * Writes the page and a CR LF line end through the platform's all-or-nothing output.
 */
#include "app/output_file.h"

#include <cstring>

#include "platform/platform.h"

bool WriteOutputFile(const char* path, const char* text) {
    PlatformOutputFile* file = PlatformOpenOutput(path);
    if (file == nullptr) return false;
    if (!PlatformWriteOutput(file, text, std::strlen(text)) || !PlatformWriteOutput(file, "\r\n", 2)) {
        // A write that fails is abandoned, not finished, so an existing file is left untouched.
        PlatformAbandonOutput(file);
        return false;
    }
    return PlatformFinishOutput(file);
}
