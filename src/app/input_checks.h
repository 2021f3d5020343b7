// What is said about an input once its first bytes are read: a warning when
// its name says another type than its bytes, or when it is an SVG that
// browsers will not show; and the size gate of "/MAX".
#pragma once

#include "app/command_line.h"
#include "app/run_input.h"

// Warnings on standard error, under "/Q" too; they change nothing else.
void WarnAboutType(const RunInput& input);

// False, with a message that gives both sizes, when the input holds more
// bytes than "/MAX" allows. A stream is read to its end first: up to the
// limit into `input`'s whole copy, beyond it only counted.
[[nodiscard]] bool WithinMost(const RunSettings& settings, RunInput* input);

// "/TEXT": an SVG in UTF-8 is read whole and written as percent-encoded
// text, unless that text would be longer than its Base64. False, with the
// message written, when it cannot be read.
[[nodiscard]] bool ChooseSvgText(const RunSettings& settings, RunInput* input);
