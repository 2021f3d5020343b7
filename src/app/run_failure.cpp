/*
 * Turns a failed run into one message line. InputFailure packs a load outcome, the name shown and
 * the size limit into a RunFailure, and ReportRunFailure prints whichever kind it holds. Input
 * failures are worded by ReportInput from the load's failure and system error, and output failures
 * by OutputReason from the refusal or error. The messages for no input, an existing output and an
 * unsupported type go to standard output; every other kind's message goes to standard error.
 */
#include "app/run_failure.h"

#include <cstdio>

#include "app/messages.h"
#include "platform/platform.h"

namespace {

// One line on standard error, so that a failed load under /Q can be told
// from a page; standard output stays as it always was.
void ReportInput(const char* input, const LoadOutcome& load, std::int64_t largest) {
    // LoadFailure::None prints nothing, so a caller may pass any load outcome.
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
            // The limit is cast to long long to match %lld whatever the width of std::int64_t on
            // the platform.
            PrintMessage(stderr, "ERROR: Input file \"%s\" is too large (at most %lld bytes)\n",
                         input, static_cast<long long>(largest));
            return;
        case LoadFailure::Unreadable:
        // Both failures carry a system error, so they share one line with the system's own text
        // for it.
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
        case LoadFailure::Terminal:
            PrintMessage(stderr,
                         "ERROR: Input file \"%s\" is a terminal: pipe or redirect an image into "
                         "Pixsling (pixsling - < image.png)\n",
                         input);
            return;
    }
}

// Refusals that the policy makes itself get a sentence of their own. None, Unknown and NotWritable
// fall through to the system's text for outcome.error, which Refusal in page_output.cpp fills for
// Unknown and NotWritable, and Failed fills for a failed step.
std::string OutputReason(const OutputOutcome& outcome) {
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

}  // namespace

// With no load failure the RunFailure is returned as constructed, with nothing set, so the caller
// can report it unconditionally.
RunFailure InputFailure(const char* shown, const LoadOutcome& load, std::int64_t largest) {
    RunFailure failure;
    if (load.failure == LoadFailure::None) return failure;
    failure.kind = FailureKind::Input;
    failure.subject = shown;
    failure.load = load;
    failure.limit = largest;
    return failure;
}

// `messages` gates only the unsupported-type line. Every other kind is reported whatever it says.
void ReportRunFailure(const RunFailure& failure, bool messages) {
    const char* subject = failure.subject.c_str();
    switch (failure.kind) {
        case FailureKind::None:
        // PageLost prints nothing here.
        case FailureKind::PageLost: return;
        case FailureKind::NoInput:
            PrintMessage(stdout, "ERROR: No input file - use Pixsling /? for help\n");
            return;
        case FailureKind::ClipWithOutput:
            PrintMessage(stderr, "ERROR: /CLIP copies to the clipboard: give no output file\n");
            return;
        case FailureKind::Clipboard:
            PrintMessage(stderr, "ERROR: Cannot copy to the clipboard: %s\n", failure.detail.c_str());
            return;
        case FailureKind::UnsupportedType:
            // This goes to standard output, like the no-input and existing-output lines, and is
            // printed only when messages are on.
            if (messages) PrintMessage(stdout, "ERROR: Unsupported image type '%s' - use /FORCE\n", subject);
            return;
        case FailureKind::Input: ReportInput(subject, failure.load, failure.limit); return;
        case FailureKind::OverMost:
            PrintMessage(stderr, "ERROR: Input file \"%s\" holds %lld bytes, more than the %lld of /MAX\n",
                         subject, static_cast<long long>(failure.count),
                         static_cast<long long>(failure.limit));
            return;
        case FailureKind::StandardOutputOverInput:
            // `detail` names what would overwrite the input, and is put into the sentence as it
            // stands.
            PrintMessage(stderr, "ERROR: Standard output is the input file \"%s\", which the %s would "
                         "overwrite\n", subject, failure.detail.c_str());
            return;
        case FailureKind::OutputExists:
            PrintMessage(stdout, "ERROR: Output file \"%s\" already exists. Use /Y to overwrite\n", subject);
            return;
        case FailureKind::Output:
            // The subject is the output path as shown, and the reason comes from OutputReason.
            PrintMessage(stderr, "ERROR: Cannot write output file \"%s\": %s\n", subject,
                         OutputReason(failure.output).c_str());
            return;
    }
}
