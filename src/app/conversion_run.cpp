#include "app/conversion_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/banner.h"
#include "app/messages.h"
#include "app/page_sinks.h"
#include "convert/file_data.h"
#include "convert/page_writer.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

// Measured: a file takes the page fastest in writes of about 256 KiB, while
// a pipe, which holds 64 KiB, takes it fastest in writes of about 64 KiB
// (the writer's own chunk).
constexpr std::size_t kFileChunk = 192 * 1024;

const char* const kAcceptedExtensions[] = {".bmp", ".gif", ".jpg", ".jpeg", ".png", ".ico"};

bool IsAcceptedExtension(const char* extension) {
    for (const char* accepted : kAcceptedExtensions) {
        if (EqualIgnoringCase(extension, accepted, 0)) return true;
    }
    return false;
}

// One line on standard error, so that a failed load under /Q can be told
// from a page; standard output stays as it always was.
void ReportLoadFailure(const char* input, const LoadOutcome& load, std::int64_t largest) {
    std::fflush(stdout);
    switch (load.failure) {
        case LoadFailure::None: return;
        case LoadFailure::Missing:
            PrintMessage(stderr, "ERROR: Input file \"%s\" not found\n", input);
            return;
        case LoadFailure::Folder:
            PrintMessage(stderr, "ERROR: Input file \"%s\" is a folder\n", input);
            return;
        case LoadFailure::Empty:
            PrintMessage(stderr, "ERROR: Input file \"%s\" is empty\n", input);
            return;
        case LoadFailure::TooLarge:
            PrintMessage(stderr, "ERROR: Input file \"%s\" is too large (at most %lld bytes)\n",
                         input, static_cast<long long>(largest));
            return;
        case LoadFailure::Unreadable:
        case LoadFailure::ReadFailed:
            PrintMessage(stderr, "ERROR: Cannot read input file \"%s\": %s\n", input,
                         PlatformErrorText(load.systemError).c_str());
            return;
        case LoadFailure::Changed:
            PrintMessage(stderr, "ERROR: Input file \"%s\" changed while it was read\n", input);
            return;
        case LoadFailure::NoMemory:
            PrintMessage(stderr, "ERROR: Not enough memory to convert \"%s\"\n", input);
            return;
    }
}

// The page for the input: read from the file as it is written, or, when it
// is to replace the input itself, from a copy in memory, since the file may
// be overwritten in place.
struct PageJob {
    const RunSettings* settings;
    const PageNames* names;
    PageInput* input;
};

PageWritten WriteFrom(const PageJob& job, PageSink* sink, bool fromMemory, std::size_t chunk) {
    const std::int32_t width = job.settings->width;
    if (!fromMemory) {
        FileSource source(job.input->file);
        return WritePage(*job.names, &source, job.input->size, width, sink, chunk);
    }
    PageWritten written;
    unsigned char* bytes = nullptr;
    written.input = ReadAll(job.input, &bytes);
    // Closed at once: Windows puts no file in the place of one still open.
    CloseInput(job.input);
    if (written.input.failure != LoadFailure::None) return written;
    MemorySource source(bytes, static_cast<std::size_t>(job.input->size));
    written = WritePage(*job.names, &source, job.input->size, width, sink, chunk);
    std::free(bytes);
    return written;
}

void ReportCannotWrite(const char* output) {
    PrintMessage(stdout, "ERROR: Cannot write output file \"%s\"\n", output);
}

void ReportFileFailure(const PageJob& job, const PageWritten& written, const char* output) {
    if (written.sinkFailed || written.input.failure == LoadFailure::None) {
        ReportCannotWrite(output);
    } else {
        ReportLoadFailure(job.settings->positional[0], written.input, 0);
    }
}

void WriteToFile(const PageJob& job) {
    const RunSettings& settings = *job.settings;
    const char* output = settings.positional[1];
    if (FileExists(output) != 0 && !settings.overwrite) {
        PrintMessage(stdout, "ERROR: Output file \"%s\" already exists. Use /Y to overwrite\n",
                     output);
        return;
    }
    const bool fromMemory = PlatformSameFile(settings.positional[0], output);
    PlatformOutputFile* file = PlatformOpenOutput(output);
    if (file == nullptr) {
        ReportCannotWrite(output);
        return;
    }
    OutputFileSink sink(file);
    PageWritten written = WriteFrom(job, &sink, fromMemory, kFileChunk);
    if (written.Complete() && !(sink.Write("\r\n", 2) && sink.Flush())) written.sinkFailed = true;
    if (!written.Complete()) {
        PlatformAbandonOutput(file);
    } else if (!PlatformFinishOutput(file)) {
        written.sinkFailed = true;
    }
    if (!written.Complete()) {
        ReportFileFailure(job, written, output);
    } else if (settings.messages) {
        PrintMessage(stdout, "%s Wrote:   \"%s\"\n", PlatformProgressMark(), output);
    }
}

// A failure once the page has begun cannot take it back: it is reported, so
// that what came out is never passed off as a page. Standard output that
// appends to the input itself would feed the page back into the read.
void WriteToStandardOutput(const PageJob& job) {
    StandardOutputSink sink;
    const bool fromMemory = PlatformIsStandardOutput(job.settings->positional[0]);
    const PageWritten written = WriteFrom(job, &sink, fromMemory, kPageChunk);
    if (!written.Complete()) {
        if (!written.sinkFailed) ReportLoadFailure(job.settings->positional[0], written.input, 0);
        return;
    }
    // A failed write is reported with the stream's error, at the end.
    if (sink.Write("\n", 1)) static_cast<void>(sink.Flush());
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
            PrintMessage(stdout, "ERROR: Unsupported image type '%s' - use /FORCE\n", extension);
        }
        return 1;
    }
    if (settings.messages) {
        PrintMessage(stdout, "%s Reading: \"%s\" ...\n", PlatformProgressMark(), input);
    }
    if (input[0] == '\0') {
        ReportLoadFailure(input, {LoadFailure::Missing, 0}, 0);
        return 1;
    }
    PageNames names;
    if (!MakePageNames(input, &names)) {
        ReportLoadFailure(input, {LoadFailure::NoMemory, 0}, 0);
        return 1;
    }
    const std::int64_t largest = LargestPageInput(names, settings.width);
    PageInput page;
    const LoadOutcome opened = OpenInput(input, 0, largest, &page);
    if (opened.failure != LoadFailure::None) {
        ReportLoadFailure(input, opened, largest);
        return 1;
    }
    const PageJob job{&settings, &names, &page};
    if (settings.positionalCount >= 2) {
        WriteToFile(job);
    } else {
        WriteToStandardOutput(job);
    }
    CloseInput(&page);
    return 1;
}

bool ReportLostStandardOutput() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return false;
    std::fprintf(stderr, "ERROR: Cannot write to standard output\n");
    return true;
}
