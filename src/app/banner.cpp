/*
 * Draws the title bar with the program's name and version text, then two newlines so later output
 * starts beneath it.
 */
#include "app/banner.h"

#include "version.h"

#include "console/output_stream.h"
#include "console/title_bar.h"

const char kBannerText[] =
    " " PIXSLING_NAME " v" PIXSLING_VERSION " - images inlined into HTML - 3rd December 2019";

void ShowBanner(std::int32_t barColour, std::int32_t textForeground, std::int32_t textBackground) {
    DrawTitleBar(kBannerText, barColour, textForeground | textBackground);
    StreamPrintf("\n\n");
}
