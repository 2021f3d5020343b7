#include "app/banner.h"

#include "console/console_state.h"
#include "console/output_stream.h"

const char kBannerText[] = " Pixsling v1.05 - images inlined into HTML - 3rd December 2019";

void ShowBanner(std::int32_t barColour, std::int32_t textForeground, std::int32_t textBackground) {
    SetTextAttribute(barColour | 0x0F);
    StreamPrintf("%-79s", kBannerText);
    SetTextAttribute(textForeground | textBackground);
    StreamPrintf("\n\n");
}
