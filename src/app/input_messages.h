// What a run says of its input as it goes: "Reading:" on standard output,
// and the plan's warnings on standard error (under "/Q" too).
#pragma once

#include "app/command_line.h"
#include "app/input_facts.h"
#include "app/input_plan.h"

// `readingSaid`: "Reading:" was said before the input was opened.
void SayInputPlan(const RunSettings& settings, const InputFacts& facts, const InputPlan& plan,
                  bool readingSaid = false);
