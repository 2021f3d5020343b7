#include "app/conversion_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/banner.h"
#include "app/output_file.h"
#include "convert/file_data.h"
#include "convert/inline_image.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

const char* const kAcceptedExtensions[] = {".bmp", ".gif", ".jpg", ".jpeg", ".png", ".ico"};

bool IsAcceptedExtension(const char* extension) {
    for (const char* accepted : kAcceptedExtensions) {
        if (EqualIgnoringCase(extension, accepted, 0)) return true;
    }
    return false;
}

void WriteToFile(const RunSettings& settings, const char* block) {
    const char* output = settings.positional[1];
    if (FileExists(output) != 0 && !settings.overwrite) {
        std::printf("ERROR: Output file \"%s\" already exists. Use /Y to overwrite\n", output);
    } else if (!WriteOutputFile(output, block)) {
        std::printf("ERROR: Cannot write output file \"%s\"\n", output);
    } else if (settings.messages) {
        std::printf("%s Wrote:   \"%s\"\n", PlatformProgressMark(), output);
    }
}

void WriteToStandardOutput(const char* block) {
    const std::size_t length = std::strlen(block);
    if (length == 0) return;
    std::fwrite(block, 1, length, stdout);
    std::putchar('\n');
}

}  // namespace

int RunConversion(const RunSettings& settings) {
    if (settings.positionalCount == 0) {
        std::printf("ERROR: No input file - use Pixsling /? for help\n");
        return 1;
    }
    const char* input = settings.positional[0];
    const char* extension = GetFileExtension(input);
    if (settings.messages) ShowBanner(0x40, 7, 0);
    if (!settings.force && !IsAcceptedExtension(extension)) {
        if (settings.messages) {
            std::printf("ERROR: Unsupported image type '%s' - use /FORCE\n", extension);
        }
        return 1;
    }
    if (settings.messages) std::printf("%s Reading: \"%s\" ...\n", PlatformProgressMark(), input);
    char* block = BuildInlineImage(input, settings.width);
    if (block == nullptr) return 1;
    if (settings.positionalCount >= 2) {
        WriteToFile(settings, block);
    } else {
        WriteToStandardOutput(block);
    }
    std::free(block);
    return 1;
}

void ReportLostStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "ERROR: Cannot write to standard output\n");
    }
}
