// The coloured title bar at the top of a conversion run.
#pragma once

#include <cstdint>

extern const char kBannerText[];

// The bar in barColour with a bright white foreground, 79 columns wide, then
// an empty line in textForeground | textBackground.
void ShowBanner(std::int32_t barColour, std::int32_t textForeground, std::int32_t textBackground);
