#include "app/banner.h"

#include "console/output_stream.h"
#include "console/title_bar.h"

const char kBannerText[] = " Pixsling v1.05 - images inlined into HTML - 3rd December 2019";

void ShowBanner(std::int32_t barColour, std::int32_t textForeground, std::int32_t textBackground) {
    DrawTitleBar(kBannerText, barColour, textForeground | textBackground);
    StreamPrintf("\n\n");
}
