/*
 * Turns a load outcome into one error line on standard error, with one wording for each kind of
 * failure.
 */
#include "app/load_report.h"

#include <cstdio>

#include "app/messages.h"
#include "platform/platform.h"

// One line on standard error, so that a failed load under /Q can be told
// from a page; standard output stays as it always was.
void ReportLoadFailure(const char* input, const LoadOutcome& load, std::int64_t largest) {
    switch (load.failure) {
        // A load that did not fail prints nothing.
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
            // `largest` is the most bytes whose page fits its limit, so the message quotes the
            // input's limit, not the page's.
            PrintMessage(stderr, "ERROR: Input file \"%s\" is too large (at most %lld bytes)\n",
                         input, static_cast<long long>(largest));
            return;
        case LoadFailure::Unreadable:
        // Both read failures print the same line, carrying the platform's text for the system
        // error.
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
            // Printed when the input is a terminal rather than an image, with the usual pipe and
            // redirect as an example.
            PrintMessage(stderr,
                         "ERROR: Input file \"%s\" is a terminal: pipe or redirect an image into "
                         "Pixsling (pixsling - < image.png)\n",
                         input);
            return;
    }
}
