#include "app/conversion_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/banner.h"
#include "app/clipboard_output.h"
#include "app/exit_codes.h"
#include "app/load_report.h"
#include "app/messages.h"
#include "app/page_output.h"
#include "app/page_sinks.h"
#include "app/run_input.h"
#include "console/title_bar.h"
#include "convert/file_data.h"
#include "convert/input_head.h"
#include "convert/page_writer.h"
#include "platform/platform.h"
#include "platform/text_attribute.h"

namespace {

// Measured: a file takes the page fastest in writes of about 256 KiB, while
// a pipe, which holds 64 KiB, takes it fastest in writes of about 64 KiB
// (the writer's own chunk).
constexpr std::size_t kFileChunk = 192 * 1024;

// A page written to a file ends with a line break of its own, counted in the
// size measured beforehand.
constexpr char kFileTrailer[] = "\r\n";
constexpr std::size_t kFileTrailerLength = sizeof kFileTrailer - 1;

// The page for the input: read as it is written, or, when it is to replace
// the input itself, or its length must be known first, from a copy in
// memory made beforehand.
struct PageJob {
    const RunSettings* settings;
    RunInput* input;
    unsigned char* whole = nullptr;  // the copy in memory, when there is one
    std::int64_t wholeCount = 0;
};

// The input's length where it is known before the page is written; -1 for
// a stream that has not ended yet.
std::int64_t KnownCount(const PageJob& job) {
    const RunInput& input = *job.input;
    if (job.whole != nullptr) return job.wholeCount;
    if (!input.page.stream) return input.page.size;
    return input.head.ended ? static_cast<std::int64_t>(input.head.count) : -1;
}

// Reads the input whole, unless a copy was read beforehand ("/MAX" of a
// stream, "/TEXT"), and closes it at once: Windows puts no file in the place
// of one still open.
bool LoadWhole(PageJob* job) {
    RunInput& input = *job->input;
    LoadOutcome read;
    if (job->whole == nullptr) {
        read = ReadInputCopy(&input.page, input.head, input.largest, &job->whole, &job->wholeCount);
    }
    CloseInput(&job->input->page);
    if (read.failure == LoadFailure::None) return true;
    std::free(job->whole);
    job->whole = nullptr;
    ReportLoadFailure(job->input->shown, read, job->input->largest);
    return false;
}

// The input as the output sees it: read whole before a file is written in
// place (the space is reserved first, and no failed read may leave half a
// page) or before the input itself is replaced.
class JobMeasure : public PageMeasure {
public:
    explicit JobMeasure(PageJob* job) : job_(job) {}
    PlatformInputFile* Input() override { return job_->input->page.file; }
    bool ReadWhole() override {
        const RunInput& input = *job_->input;
        const bool inMemory = job_->whole != nullptr || (input.page.stream && input.head.ended);
        return inMemory || LoadWhole(job_);
    }
    bool Measure(std::uint64_t* size) override {
        if (KnownCount(*job_) < 0 && !LoadWhole(job_)) return false;
        const RunSettings& settings = *job_->settings;
        *size = static_cast<std::uint64_t>(HtmlSize(job_->input->names, KnownCount(*job_),
                                                     PageWidth(settings), settings.form)) +
                kFileTrailerLength;
        return true;
    }

private:
    PageJob* job_;
};

PageWritten WriteFrom(const PageJob& job, PageSink* sink, std::size_t chunk) {
    const RunSettings& settings = *job.settings;
    const RunInput& input = *job.input;
    const std::int32_t width = PageWidth(settings);
    const std::int64_t count = KnownCount(job);
    if (job.whole != nullptr || (input.page.stream && count >= 0)) {
        const unsigned char* bytes = job.whole != nullptr ? job.whole : input.head.bytes;
        MemorySource source(bytes, static_cast<std::size_t>(count));
        return WritePage(input.names, &source, count, width, sink, chunk, settings.form);
    }
    HeadedSource source(input.head, input.page.file);
    if (input.page.stream) {
        return WriteStreamPage(input.names, &source, input.largest, width, sink, chunk, settings.form);
    }
    PageWritten written = WritePage(input.names, &source, count, width, sink, chunk, settings.form);
    if (written.Complete()) written.input = ConfirmUnchanged(input.page);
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
        case OutputRefusal::StandardOutput:
            return "It is standard output, which takes this run's messages";
        case OutputRefusal::TheInput: return "It is the input, which it would overwrite";
        case OutputRefusal::Busy: return "It is locked by another program";
        case OutputRefusal::Swapped:
            return "Another entry took its name while the page was written, and was left alone";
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
    PrintMessage(stderr, "ERROR: Cannot write output file \"%s\": %s\n", output,
                 ReasonFor(outcome).c_str());
}

// The page has taken the old file's place; only its new name may not have
// reached the disk yet.
void ReportUnsynced(const char* output, const OutputOutcome& outcome) {
    PrintMessage(stderr, "WARNING: Output file \"%s\" is in place, but may not have reached "
                 "the disk: %s\n", output, PlatformErrorText(outcome.syncError).c_str());
}

// A page cut short by its input, or by a file that changed meanwhile, is no
// page: the read's failure is what is reported.
bool InputFailed(const PageJob& job, const PageWritten* written) {
    if (written->input.failure == LoadFailure::None) return false;
    ReportLoadFailure(job.input->shown, written->input, job.input->largest);
    return true;
}

bool WriteToFile(PageJob& job) {
    const RunSettings& settings = *job.settings;
    const char* output = settings.positional[1];
    PageOutput target;
    JobMeasure pageSize(&job);
    OutputOutcome outcome = OpenPageOutput(output, settings.overwrite, &pageSize, &target);
    // A stream that could not be measured has said why.
    if (outcome.status == OutputStatus::Unmeasured) return false;
    if (outcome.status != OutputStatus::Done) {
        ReportOutputFailure(output, outcome);
        return false;
    }
    OutputFileSink sink(target.file);
    PageWritten written = WriteFrom(job, &sink, kFileChunk);
    if (written.Complete() && !(sink.Write(kFileTrailer, kFileTrailerLength) && sink.Flush())) {
        written.sinkFailed = true;
    }
    if (!written.sinkFailed && InputFailed(job, &written)) {
        AbandonPageOutput(&target);
        return false;
    }
    if (written.sinkFailed) {
        AbandonPageOutput(&target);
        outcome = {OutputStatus::Failed, OutputRefusal::None, sink.Error(), 0};
    } else {
        outcome = FinishPageOutput(&target);
    }
    if (outcome.status != OutputStatus::Done) {
        ReportOutputFailure(output, outcome);
        return false;
    }
    if (outcome.syncError != 0) ReportUnsynced(output, outcome);
    if (settings.messages) PrintMessage(stdout, "%s Wrote:   \"%s\"\n", PlatformProgressMark(), output);
    return true;
}

// A long page goes to a pipe in wide writes, through the widest pipe the
// system allows: each write wakes the reader once, and a wide pipe lets
// reader and writer run side by side instead of in turns. Measured: from
// about 16 MiB of input on, that is faster (at 64 MiB by a third); below,
// the fresh memory of the wide pipe and of the larger buffers costs more
// than it saves (1 MiB took half as long again). A stream's length is not
// known in time, so it keeps the usual chunks.
std::size_t StandardOutputChunk(const PageJob& job) {
    constexpr std::int64_t kLongPage = std::int64_t{16} << 20;
    if (KnownCount(job) < kLongPage) return kPageChunk;
    // A quarter of a pipe widened to 1 MiB a write (about 350 KiB of text)
    // was fastest; writes of the whole width were slower.
    return std::max(kPageChunk, PlatformWidenStandardOutputPipe() / 4);
}

// `what` ("page", "run's messages") is what would go over the input.
void ReportOutputOverInput(const char* shown, const char* what) {
    PrintMessage(stderr, "ERROR: Standard output is the input file \"%s\", which the %s would "
                 "overwrite\n", shown, what);
}

// A failure once the page has begun cannot take it back: it is reported, so
// that what came out is never passed off as a page. Standard output that
// appends to the input itself would feed the page back into the read; one
// that writes over it ("1<>x.jpg") would replace the image by its page
// without "/Y", as the same stream named as the output may not. The name
// was asked before anything was written; the open input is asked again,
// since the name may lead to another file by now.
bool WriteStandardOutputPage(PageJob& job, StandardOutputSink& sink) {
    const bool toInput =
        job.input->page.file != nullptr && PlatformInputIsStandardOutput(job.input->page.file);
    if (toInput && !PlatformStandardOutputAppends()) {
        ReportOutputOverInput(job.input->shown, "page");
        return false;
    }
    if (toInput && !LoadWhole(&job)) return false;
    PageWritten written = WriteFrom(job, &sink, StandardOutputChunk(job));
    if (written.sinkFailed || InputFailed(job, &written)) return false;
    // A failed write is reported with the stream's error, at the end.
    return sink.Write("\n", 1) && sink.Flush() && std::fflush(stdout) == 0 &&
           std::ferror(stdout) == 0;
}

bool WriteToStandardOutput(PageJob& job, bool* lost) {
    StandardOutputSink sink(FormTakesHtmlNames(job.settings->form));
    const bool written = WriteStandardOutputPage(job, sink);
    *lost = sink.Lost();
    return written;
}

// "/CLIP": the text standard output would get, on the clipboard instead.
// Nothing is copied until the text is complete: a helper is started only
// then, so an input that fails part way copies nothing.
bool WriteToClipboard(PageJob& job, const ClipboardSession& session, const ClipboardPlan& plan) {
    ClipboardCopy copy(session, plan);
    if (!copy.Start()) return false;
    PageWritten written = WriteFrom(job, copy.Sink(), kPageChunk);
    if (written.Complete() && !copy.Sink()->Write("\n", 1)) written.sinkFailed = true;
    if (written.Complete()) return copy.Finish(!job.settings->messages);
    if (written.sinkFailed) {
        copy.Fail();
    } else {
        copy.Abandon();
        InputFailed(job, &written);
    }
    return false;
}

// "/CLIP" puts the text where standard output would: a file named beside
// it is a mistake, refused before anything is read.
bool ClipWithOutput(const RunSettings& settings) {
    if (!settings.clip || settings.positionalCount < 2) return false;
    PrintMessage(stderr, "ERROR: /CLIP copies to the clipboard: give no output file\n");
    return true;
}

// Standard output opened over the input without appending ("1<>x.jpg")
// would take the run's messages, or the page, over the image before it is
// read: refused before anything is written.
bool StandardOutputOverInput(const RunSettings& settings) {
    const bool used = settings.messages || (!settings.clip && OutputPath(settings) == nullptr);
    const char* input = settings.positional[0];
    const bool standard = std::strcmp(input, kStandardInputArgument) == 0;
    if (!used || !PlatformStandardOutputOverwrites(standard ? nullptr : input)) return false;
    ReportOutputOverInput(standard ? kStandardInputName : input,
                          settings.messages ? "run's messages" : "page");
    return true;
}

}  // namespace

int RunConversion(const RunSettings& settings, bool* pageLost) {
    bool lost = false;
    if (settings.positionalCount == 0) {
        std::printf("ERROR: No input file - use Pixsling /? for help\n");
        return kExitNoPage;
    }
    if (ClipWithOutput(settings) || StandardOutputOverInput(settings)) return kExitNoPage;
    // Where "/CLIP" copies to is known before the input is read: without a
    // clipboard nothing is read.
    ClipboardSession session;
    ClipboardPlan plan;
    if (settings.clip) {
        session = GatherClipboardSession();
        plan = PlanClipboard(session.facts, settings.form);
        if (plan.method == ClipboardMethod::None) {
            ReportNoClipboard(plan);
            return kExitNoPage;
        }
    }
    if (settings.messages) ShowBanner(kTitleBarColour, kPlainAttribute, 0);
    RunInput input;
    bool written = PrepareInput(settings, settings.positional[0], &input);
    if (!written) std::free(input.whole);
    if (written) {
        PageJob job{&settings, &input, input.whole, input.wholeCount};
        input.whole = nullptr;
        written = settings.clip                  ? WriteToClipboard(job, session, plan)
                  : OutputPath(settings) != nullptr ? WriteToFile(job)
                                                    : WriteToStandardOutput(job, &lost);
        std::free(job.whole);
    }
    CloseInput(&input.page);
    if (pageLost != nullptr) *pageLost = lost;
    return written ? kExitWritten : kExitNoPage;
}

// The first failure is the one reported: the page's, met before this last
// flush, else the stream's, its reason asked at once after the flush. A
// stream that failed at a flush no step saw has no reason left to tell.
bool ReportLostStandardOutput(PlatformResult page) {
    PlatformResult lost = page;
    if (std::fflush(stdout) != 0) {
        const unsigned long error = PlatformLastError();
        if (lost.ok) lost = {false, error};
    }
    if (lost.ok && std::ferror(stdout) != 0) lost = {false, 0};
    if (lost.ok) return false;
    const std::string reason = lost.error != 0 ? PlatformErrorText(lost.error) : std::string();
    if (reason.empty()) {
        PrintMessage(stderr, "ERROR: Cannot write to standard output\n");
    } else {
        PrintMessage(stderr, "ERROR: Cannot write to standard output: %s\n", reason.c_str());
    }
    return true;
}
