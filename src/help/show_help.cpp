#include <cstdlib>

#include "console/console_output.h"
#include "console/output_stream.h"
#include "help/help_screen.h"
#include "help/page_text.h"

void ShowHelp(const char* const* lines, std::int32_t count, std::int32_t titleAttribute) {
    PageText(lines, count, titleAttribute);
    // The viewer leaves the cursor in the last column of the blanked prompt
    // row; a shell's prompt should start at the left of that row instead.
    StreamPrintf("\r");
    SetToolTitle();
    std::exit(0);
}
