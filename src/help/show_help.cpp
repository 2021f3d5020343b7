#include <cstdlib>

#include "console/console_output.h"
#include "help/help_screen.h"
#include "help/page_text.h"

void ShowHelp(const char* const* lines, std::int32_t count, std::int32_t titleAttribute) {
    PageText(lines, count, titleAttribute);
    SetToolTitle();
    std::exit(0);
}
