#include <cstdio>
#include <new>

#include "app/command_line.h"
#include "app/conversion_run.h"
#include "app/exit_codes.h"
#include "app/messages.h"
#include "console/title_bar.h"
#include "help/help_screen.h"
#include "platform/platform.h"

namespace {

int Run(int argc, char** argv) {
    PlatformReadArguments(&argc, &argv);
    RunSettings settings;
    const ArgumentsOutcome outcome =
        argc < 2 ? ArgumentsOutcome::Help : ReadArguments(argc, argv, &settings);
    int code = kExitNoPage;
    PlatformResult pageWrite{true, 0};
    switch (outcome) {
        case ArgumentsOutcome::Help:
            code = ShowHelp(HelpText, kHelpLineCount, kTitleBarColour) == 0 ? kExitShown : kExitNoPage;
            break;
        case ArgumentsOutcome::Version:
            PrintVersion();
            code = kExitShown;
            break;
        case ArgumentsOutcome::TooManyParameters:
            std::printf("Too many parameters");
            std::printf(": use Pixsling /? for help\n");
            break;
        case ArgumentsOutcome::BadValue:
            PrintMessage(stderr, "ERROR: Cannot read \"%s\": /MAX takes a number of bytes, such as "
                         "/MAX:4096 or /MAX:2M\n", settings.badSwitch);
            break;
        case ArgumentsOutcome::Convert:
            code = RunConversion(settings, &pageWrite);
            break;
    }
    // Whatever the outcome, output that never arrived is reported. A page
    // that reached its file is still a page: only the messages were lost.
    if (ReportLostStandardOutput(pageWrite) && code != kExitWritten) {
        code = kExitNoPage;
    }
    return code;
}

}  // namespace

// The conversion reports a lack of memory where it meets one; a text the
// standard library could not grow is met here instead, as no page.
int main(int argc, char** argv) {
    PlatformStartup();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ERROR: Not enough memory\n");
        return kExitNoPage;
    }
}
