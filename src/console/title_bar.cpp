#include "console/title_bar.h"

#include "console/console_state.h"
#include "console/output_stream.h"

namespace {

constexpr std::int32_t kBrightWhite = 0x0F;

}  // namespace

void DrawTitleBar(const char* text, std::int32_t barColour, std::int32_t textAttribute) {
    // Output that is no console refuses the colours and takes the text
    // plainly; the text's own write shows whether it was lost.
    static_cast<void>(SetTextAttribute(barColour | kBrightWhite));
    StreamPrintf("%-*s", static_cast<int>(kTitleBarWidth), text);
    static_cast<void>(SetTextAttribute(textAttribute));
}
