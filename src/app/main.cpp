#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/conversion_run.h"
#include "help/help_screen.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    PlatformStartup();
    if (argc < 2) ShowHelp(HelpText, kHelpLineCount, 0x40);
    RunSettings settings;
    switch (ReadArguments(argc, argv, &settings)) {
        case ArgumentsOutcome::Help:
            ShowHelp(HelpText, kHelpLineCount, 0x40);
        case ArgumentsOutcome::TooManyParameters:
            std::printf("Too many parameters");
            std::printf(": use Pixsling /? for help\n");
            ReportLostStandardOutput();
            std::exit(1);
        case ArgumentsOutcome::Convert:
            break;
    }
    const int code = RunConversion(settings);
    ReportLostStandardOutput();
    return code;
}
