#include "app/conversion_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/banner.h"
#include "app/clipboard_output.h"
#include "app/exit_codes.h"
#include "app/input_gathering.h"
#include "app/input_loader.h"
#include "app/input_messages.h"
#include "app/input_plan.h"
#include "app/messages.h"
#include "app/page_output.h"
#include "app/page_sinks.h"
#include "app/run_failure.h"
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

// The page for the input, and why it failed where it did: the input
// read whole for the output, a measure that failed, hands its failure here.
struct PageJob {
    const RunSettings* settings;
    RunInput* input;
    RunFailure failure;
};

RunFailure Kind(FailureKind kind) {
    RunFailure failure;
    failure.kind = kind;
    return failure;
}

// The input's length where it is known before the page is written; -1 for
// a stream that has not ended yet.
std::int64_t KnownCount(const RunInput& input) {
    if (input.whole != nullptr) return input.wholeCount;
    if (!input.page.stream) return input.page.size;
    return input.head.ended ? static_cast<std::int64_t>(input.head.count) : -1;
}

// Reads the input whole, unless it was read whole for its plan, and closes
// it at once: Windows puts no file in the place of one still open.
bool LoadWhole(PageJob* job) {
    job->failure = ReadInputOnce(*job->settings, job->input);
    CloseInput(&job->input->page);
    return !job->failure;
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
        const bool inMemory = input.whole != nullptr || (input.page.stream && input.head.ended);
        return inMemory || LoadWhole(job_);
    }
    bool Measure(std::uint64_t* size) override {
        if (KnownCount(*job_->input) < 0 && !LoadWhole(job_)) return false;
        const RunInput& input = *job_->input;
        *size = static_cast<std::uint64_t>(HtmlSize(input.names, KnownCount(input), input.width,
                                                     job_->settings->form)) +
                kFileTrailerLength;
        return true;
    }

private:
    PageJob* job_;
};

PageWritten WriteFrom(const PageJob& job, PageSink* sink, std::size_t chunk) {
    const PageForm form = job.settings->form;
    const RunInput& input = *job.input;
    const std::int32_t width = input.width;
    const std::int64_t count = KnownCount(input);
    if (input.whole != nullptr || (input.page.stream && count >= 0)) {
        const unsigned char* bytes = input.whole != nullptr ? input.whole : input.head.bytes;
        MemorySource source(bytes, static_cast<std::size_t>(count));
        return WritePage(input.names, &source, count, width, sink, chunk, form);
    }
    HeadedSource source(input.head, input.page.file);
    if (input.page.stream) {
        return WriteStreamPage(input.names, &source, input.facts.largest, width, sink, chunk, form);
    }
    PageWritten written = WritePage(input.names, &source, count, width, sink, chunk, form);
    if (written.Complete()) written.input = ConfirmUnchanged(input.page);
    return written;
}

// A page cut short by its input, or by a file that changed meanwhile, is no
// page: the read's failure is what is reported.
RunFailure InputFailed(const PageJob& job, const PageWritten& written) {
    const InputFacts& facts = job.input->facts;
    return InputFailure(facts.shown, written.input, facts.largest);
}

RunFailure OutputFailed(const char* output, const OutputOutcome& outcome) {
    RunFailure failure;
    failure.kind = outcome.status == OutputStatus::Exists ? FailureKind::OutputExists
                                                          : FailureKind::Output;
    failure.subject = output;
    failure.output = outcome;
    return failure;
}

// The page has taken the old file's place; only its new name may not have
// reached the disk yet.
void WarnUnsynced(const char* output, const OutputOutcome& outcome) {
    PrintMessage(stderr, "WARNING: Output file \"%s\" is in place, but may not have reached "
                 "the disk: %s\n", output, PlatformErrorText(outcome.syncError).c_str());
}

// The page into its file, and the file into its place.
OutputOutcome WritePageFile(const PageJob& job, PageOutput* target, RunFailure* inputFailure) {
    OutputFileSink sink(target->file);
    PageWritten written = WriteFrom(job, &sink, kFileChunk);
    if (written.Complete() && !(sink.Write(kFileTrailer, kFileTrailerLength) && sink.Flush())) {
        written.sinkFailed = true;
    }
    if (written.sinkFailed) {
        AbandonPageOutput(target);
        return {OutputStatus::Failed, OutputRefusal::None, sink.Error(), 0};
    }
    *inputFailure = InputFailed(job, written);
    if (*inputFailure) {
        AbandonPageOutput(target);
        return {};
    }
    return FinishPageOutput(target);
}

RunFailure WriteToFile(PageJob& job) {
    const RunSettings& settings = *job.settings;
    const char* output = settings.positional[1];
    PageOutput target;
    JobMeasure pageSize(&job);
    OutputOutcome outcome = OpenPageOutput(output, settings.overwrite, &pageSize, &target);
    if (outcome.status == OutputStatus::Unmeasured) return job.failure;
    if (outcome.status != OutputStatus::Done) return OutputFailed(output, outcome);
    RunFailure inputFailure;
    outcome = WritePageFile(job, &target, &inputFailure);
    if (inputFailure) return inputFailure;
    if (outcome.status != OutputStatus::Done) return OutputFailed(output, outcome);
    if (outcome.syncError != 0) WarnUnsynced(output, outcome);
    if (settings.messages) PrintMessage(stdout, "%s Wrote:   \"%s\"\n", PlatformProgressMark(), output);
    return {};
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
    if (KnownCount(*job.input) < kLongPage) return kPageChunk;
    // A quarter of a pipe widened to 1 MiB a write (about 350 KiB of text)
    // was fastest; writes of the whole width were slower.
    return std::max(kPageChunk, PlatformWidenStandardOutputPipe() / 4);
}

// A failure once the page has begun cannot take it back: it is reported, so
// that what came out is never passed off as a page. A failed write is
// reported with the stream's error, at the end of the run.
RunFailure WriteToStandardOutput(PageJob& job, PlatformResult* pageWrite) {
    StandardOutputSink sink(FormTakesHtmlNames(job.settings->form));
    PageWritten written = WriteFrom(job, &sink, StandardOutputChunk(job));
    if (written.Complete() && !(sink.Write("\n", 1) && sink.Flush() && std::fflush(stdout) == 0 &&
                                std::ferror(stdout) == 0)) {
        written.sinkFailed = true;
    }
    *pageWrite = sink.Result();
    if (written.sinkFailed) return Kind(FailureKind::PageLost);
    return InputFailed(job, written);
}

RunFailure ClipboardFailed(const std::string& reason) {
    RunFailure failure;
    failure.kind = FailureKind::Clipboard;
    failure.detail = reason;
    return failure;
}

// "/CLIP": the text standard output would get, on the clipboard instead.
// Nothing is copied until the text is complete: a helper is started only
// then, so an input that fails part way copies nothing.
RunFailure WriteToClipboard(PageJob& job, const ClipboardSession& session, const ClipboardPlan& plan) {
    ClipboardCopy copy(session, plan);
    if (!copy.Start()) return ClipboardFailed(copy.Failure());
    PageWritten written = WriteFrom(job, copy.Sink(), kPageChunk);
    if (written.Complete() && !copy.Sink()->Write("\n", 1)) written.sinkFailed = true;
    if (written.Complete()) {
        return copy.Finish(!job.settings->messages) ? RunFailure{} : ClipboardFailed(copy.Failure());
    }
    if (written.sinkFailed) {
        copy.Fail();
        return ClipboardFailed(copy.Failure());
    }
    copy.Abandon();
    return InputFailed(job, written);
}

// What the input's plan refuses or fails, as the one failure of the run.
RunFailure PlanFailure(const RunSettings& settings, const RunInput& input) {
    const InputPlan& plan = input.plan;
    const InputFacts& facts = input.facts;
    if (plan.step == InputStep::Fail) return InputFailure(facts.shown, plan.failure, facts.largest);
    RunFailure failure = Kind(FailureKind::None);
    failure.subject = facts.shown;
    switch (plan.refusal) {
        case InputRefusal::None: break;
        case InputRefusal::UnsupportedType:
            failure.kind = FailureKind::UnsupportedType;
            failure.subject = plan.refusedType;
            break;
        case InputRefusal::StandardOutputOverInput:
            failure.kind = FailureKind::StandardOutputOverInput;
            failure.detail = plan.overMessages ? "run's messages" : "page";
            break;
        case InputRefusal::OverMost:
            failure.kind = FailureKind::OverMost;
            failure.count = plan.count;
            failure.limit = settings.most;
            break;
    }
    return failure;
}

// The input, learnt, decided and loaded: a failure where it gives no page.
RunFailure PrepareInput(const RunSettings& settings, RunInput* input) {
    bool readingSaid = false;
    if (input->plan.step == InputStep::Open) {
        // Said before the open, which may wait (a FIFO waits for its writer).
        SayInputPlan(settings, input->facts, input->plan);
        readingSaid = input->plan.sayReading;
        GatherInputContent(settings, input);
        input->plan = PlanInput(input->facts, settings);
    }
    SayInputPlan(settings, input->facts, input->plan, readingSaid);
    if (input->plan.step != InputStep::Convert) return PlanFailure(settings, *input);
    return LoadInput(settings, input);
}

RunFailure DeliverPage(const RunSettings& settings, RunInput* input, const ClipboardSession& session,
                     const ClipboardPlan& clip, PlatformResult* pageWrite) {
    PageJob job{&settings, input, {}};
    if (settings.clip) return WriteToClipboard(job, session, clip);
    if (OutputPath(settings) != nullptr) return WriteToFile(job);
    return WriteToStandardOutput(job, pageWrite);
}

RunFailure Convert(const RunSettings& settings, PlatformResult* pageWrite) {
    if (settings.positionalCount == 0) return Kind(FailureKind::NoInput);
    // "/CLIP" puts the text where standard output would: a file named
    // beside it is a mistake, refused before anything is read.
    if (settings.clip && settings.positionalCount >= 2) return Kind(FailureKind::ClipWithOutput);
    RunInput input;
    GatherInputName(settings, settings.positional[0], &input);
    input.plan = PlanInput(input.facts, settings);
    // Said before anything is written: the banner would go over the image.
    if (input.plan.refusal == InputRefusal::StandardOutputOverInput) {
        return PlanFailure(settings, input);
    }
    // Where "/CLIP" copies to is known before the input is read: without a
    // clipboard nothing is read.
    ClipboardSession session;
    ClipboardPlan clip;
    if (settings.clip) {
        session = GatherClipboardSession();
        clip = PlanClipboard(session.facts, settings.form);
        if (clip.method == ClipboardMethod::None) return ClipboardFailed(clip.refusal);
    }
    if (settings.messages) ShowBanner(kTitleBarColour, kPlainAttribute, 0);
    const RunFailure failure = PrepareInput(settings, &input);
    return failure ? failure : DeliverPage(settings, &input, session, clip, pageWrite);
}

}  // namespace

int RunConversion(const RunSettings& settings, PlatformResult* pageWrite) {
    PlatformResult written{true, 0};
    const RunFailure failure = Convert(settings, &written);
    ReportRunFailure(failure, settings.messages);
    if (pageWrite != nullptr) *pageWrite = written;
    return failure ? kExitNoPage : kExitWritten;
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
