// Carries out the input's plan before its page is written: the one read of
// the whole input where the plan wants it (or the output does), and the
// choice of an SVG's text over its Base64.
#pragma once

#include "app/command_line.h"
#include "app/run_failure.h"
#include "app/run_input.h"

// Reads the input whole into `input->whole`, unless it is there already:
// a file must be, when read, what it was when opened; a stream stops at the
// page's limit, or at "/MAX", past which the rest is counted for the
// message.
[[nodiscard]] RunFailure ReadInputOnce(const RunSettings& settings, RunInput* input);

// What the plan wants done before the page: a failure where it cannot be.
[[nodiscard]] RunFailure LoadInput(const RunSettings& settings, RunInput* input);
