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

// One line on standard error, so that a failed load under /Q can be told
// from a page; standard output stays as it always was.
void ReportLoadFailure(const char* input, const PageOutcome& outcome) {
    std::fflush(stdout);
    const LoadOutcome& load = outcome.load;
    switch (load.failure) {
        case LoadFailure::None: return;
        case LoadFailure::Missing:
            std::fprintf(stderr, "ERROR: Input file \"%s\" not found\n", input);
            return;
        case LoadFailure::Folder:
            std::fprintf(stderr, "ERROR: Input file \"%s\" is a folder\n", input);
            return;
        case LoadFailure::Empty:
            std::fprintf(stderr, "ERROR: Input file \"%s\" is empty\n", input);
            return;
        case LoadFailure::TooLarge:
            std::fprintf(stderr, "ERROR: Input file \"%s\" is too large (at most %lld bytes)\n",
                         input, static_cast<long long>(outcome.largest));
            return;
        case LoadFailure::Unreadable:
        case LoadFailure::ReadFailed:
            std::fprintf(stderr, "ERROR: Cannot read input file \"%s\": %s\n", input,
                         PlatformErrorText(load.systemError).c_str());
            return;
        case LoadFailure::Changed:
            std::fprintf(stderr, "ERROR: Input file \"%s\" changed while it was read\n", input);
            return;
        case LoadFailure::NoMemory:
            std::fprintf(stderr, "ERROR: Not enough memory to convert \"%s\"\n", input);
            return;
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
    const PageOutcome page = MakeInlineImage(input, settings.width);
    char* block = page.block;
    if (block == nullptr) {
        ReportLoadFailure(input, page);
        return 1;
    }
    if (settings.positionalCount >= 2) {
        WriteToFile(settings, block);
    } else {
        WriteToStandardOutput(block);
    }
    std::free(block);
    return 1;
}

bool ReportLostStandardOutput() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return false;
    std::fprintf(stderr, "ERROR: Cannot write to standard output\n");
    return true;
}
