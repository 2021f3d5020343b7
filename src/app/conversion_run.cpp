#include "app/conversion_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/banner.h"
#include "app/exit_codes.h"
#include "app/messages.h"
#include "app/page_output.h"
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
// is to replace the input itself, from a copy in memory made first, since
// the file may be overwritten in place.
struct PageJob {
    const RunSettings* settings;
    const PageNames* names;
    PageInput* input;
    unsigned char* whole = nullptr;  // the copy in memory, when there is one
};

// Reads the input whole and closes it at once: Windows puts no file in the
// place of one still open.
bool LoadWhole(PageJob* job) {
    LoadOutcome read = ReadAll(job->input, &job->whole);
    if (read.failure == LoadFailure::None) read = ConfirmUnchanged(*job->input);
    CloseInput(job->input);
    if (read.failure == LoadFailure::None) return true;
    std::free(job->whole);
    job->whole = nullptr;
    ReportLoadFailure(job->settings->positional[0], read, 0);
    return false;
}

PageWritten WriteFrom(const PageJob& job, PageSink* sink, std::size_t chunk) {
    const std::int32_t width = job.settings->width;
    if (job.whole != nullptr) {
        MemorySource source(job.whole, static_cast<std::size_t>(job.input->size));
        return WritePage(*job.names, &source, job.input->size, width, sink, chunk);
    }
    FileSource source(job.input->file);
    PageWritten written = WritePage(*job.names, &source, job.input->size, width, sink, chunk);
    if (written.Complete()) written.input = ConfirmUnchanged(*job.input);
    return written;
}

void ReportExists(const char* output) {
    PrintMessage(stdout, "ERROR: Output file \"%s\" already exists. Use /Y to overwrite\n", output);
}

std::string ReasonFor(const OutputOutcome& outcome) {
    switch (outcome.refusal) {
        case OutputRefusal::Folder: return "It is a folder";
        case OutputRefusal::DanglingLinkKept:
            return "It is a link that leads nowhere, which this system cannot write through";
        case OutputRefusal::None:
        case OutputRefusal::Unknown:
        case OutputRefusal::NotWritable: break;
    }
    return PlatformErrorText(outcome.error);
}

// Every way a page failed to reach its file, once, on standard error.
void ReportOutputFailure(const char* output, const OutputOutcome& outcome) {
    if (outcome.status == OutputStatus::Exists) {
        ReportExists(output);
        return;
    }
    std::fflush(stdout);
    PrintMessage(stderr, "ERROR: Cannot write output file \"%s\": %s\n", output,
                 ReasonFor(outcome).c_str());
}

// A page cut short by its input, or by a file that changed meanwhile, is no
// page: the read's failure is what is reported.
bool InputFailed(const PageJob& job, const PageWritten* written) {
    if (written->input.failure == LoadFailure::None) return false;
    ReportLoadFailure(job.settings->positional[0], written->input, 0);
    return true;
}

bool WriteToFile(PageJob& job) {
    const RunSettings& settings = *job.settings;
    const char* output = settings.positional[1];
    const std::uint64_t pageSize = static_cast<std::uint64_t>(
        PageSize(*job.names, job.input->size, settings.width) + 2);
    if (PlatformSameFile(settings.positional[0], output) && !LoadWhole(&job)) return false;
    PageOutput target;
    OutputOutcome outcome = OpenPageOutput(output, settings.overwrite, pageSize, &target);
    if (outcome.status != OutputStatus::Done) {
        ReportOutputFailure(output, outcome);
        return false;
    }
    OutputFileSink sink(target.file);
    PageWritten written = WriteFrom(job, &sink, kFileChunk);
    if (written.Complete() && !(sink.Write("\r\n", 2) && sink.Flush())) written.sinkFailed = true;
    if (!written.sinkFailed && InputFailed(job, &written)) {
        AbandonPageOutput(&target);
        return false;
    }
    if (written.sinkFailed) {
        AbandonPageOutput(&target);
        outcome = {OutputStatus::Failed, OutputRefusal::None, sink.Error()};
    } else {
        outcome = FinishPageOutput(&target);
    }
    if (outcome.status != OutputStatus::Done) {
        ReportOutputFailure(output, outcome);
        return false;
    }
    if (settings.messages) PrintMessage(stdout, "%s Wrote:   \"%s\"\n", PlatformProgressMark(), output);
    return true;
}

// A failure once the page has begun cannot take it back: it is reported, so
// that what came out is never passed off as a page. Standard output that
// appends to the input itself would feed the page back into the read.
bool WriteToStandardOutput(PageJob& job) {
    StandardOutputSink sink;
    if (PlatformIsStandardOutput(job.settings->positional[0]) && !LoadWhole(&job)) return false;
    PageWritten written = WriteFrom(job, &sink, kPageChunk);
    if (written.sinkFailed || InputFailed(job, &written)) return false;
    // A failed write is reported with the stream's error, at the end.
    return sink.Write("\n", 1) && sink.Flush() && std::fflush(stdout) == 0 &&
           std::ferror(stdout) == 0;
}

}  // namespace

int RunConversion(const RunSettings& settings) {
    if (settings.positionalCount == 0) {
        std::printf("ERROR: No input file - use Pixsling /? for help\n");
        return kExitNoPage;
    }
    const char* input = settings.positional[0];
    const char* extension = GetFileExtension(input);
    if (settings.messages) ShowBanner(0x40, 7, 0);
    if (!settings.force && !IsAcceptedExtension(extension)) {
        if (settings.messages) {
            PrintMessage(stdout, "ERROR: Unsupported image type '%s' - use /FORCE\n", extension);
        }
        return kExitNoPage;
    }
    if (settings.messages) {
        PrintMessage(stdout, "%s Reading: \"%s\" ...\n", PlatformProgressMark(), input);
    }
    if (input[0] == '\0') {
        ReportLoadFailure(input, {LoadFailure::Missing, 0}, 0);
        return kExitNoPage;
    }
    PageNames names;
    if (!MakePageNames(input, &names)) {
        ReportLoadFailure(input, {LoadFailure::NoMemory, 0}, 0);
        return kExitNoPage;
    }
    const std::int64_t largest = LargestPageInput(names, settings.width);
    PageInput page;
    const LoadOutcome opened = OpenInput(input, 0, largest, &page);
    if (opened.failure != LoadFailure::None) {
        ReportLoadFailure(input, opened, largest);
        return kExitNoPage;
    }
    PageJob job{&settings, &names, &page};
    const bool written = settings.positionalCount >= 2 ? WriteToFile(job) : WriteToStandardOutput(job);
    std::free(job.whole);
    CloseInput(&page);
    return written ? kExitWritten : kExitNoPage;
}

bool ReportLostStandardOutput() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return false;
    std::fprintf(stderr, "ERROR: Cannot write to standard output\n");
    return true;
}
