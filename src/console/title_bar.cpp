#include "console/title_bar.h"

#include "console/console_state.h"
#include "console/output_stream.h"

namespace {

constexpr std::int32_t kBrightWhite = 0x0F;

}  // namespace

void DrawTitleBar(const char* text, std::int32_t barColour, std::int32_t textAttribute) {
    SetTextAttribute(barColour | kBrightWhite);
    StreamPrintf("%-*s", static_cast<int>(kTitleBarWidth), text);
    SetTextAttribute(textAttribute);
}
