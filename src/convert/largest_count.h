// The most bytes one input, one Base64 text or one page may hold: their
// lengths are 32-bit signed counts throughout.
#pragma once

#include <cstdint>
#include <limits>

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();
