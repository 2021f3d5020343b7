// The one line on standard error that says why an input gave no page.
#pragma once

#include <cstdint>

#include "convert/file_data.h"

// `shown` is the input as messages name it; `largest` the size limit that a
// TooLarge failure quotes.
void ReportLoadFailure(const char* shown, const LoadOutcome& load, std::int64_t largest);
