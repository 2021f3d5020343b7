// Text attributes as a console takes them: foreground in bits 0-3 (bit 3
// bright), background in bits 4-7. Both back ends take the same values.
#pragma once

#include <cstdint>

// Grey on black: the console's own colours, which a terminal shows as its
// default ones.
constexpr std::uint16_t kPlainAttribute = 0x07;
