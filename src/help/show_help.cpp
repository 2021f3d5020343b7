#include "console/console_output.h"
#include "console/output_stream.h"
#include "help/help_screen.h"
#include "help/page_text.h"
#include "platform/key_codes.h"

int ShowHelp(const char* const* lines, std::int32_t count, std::int32_t titleAttribute) {
    const bool closed = PageText(lines, count, titleAttribute) == kKeyEscape;
    // The viewer leaves the cursor in the last column of the blanked prompt
    // row; a shell's prompt should start at the left of that row instead.
    StreamPrintf("\r");
    SetToolTitle();
    return closed ? 0 : 1;
}
