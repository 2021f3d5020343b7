// Learns what the plan decides over (input_facts.h), once: first from the
// input's name, then from the open input and its first bytes.
#pragma once

#include "app/command_line.h"
#include "app/run_input.h"

// Nothing is opened: the name, its type, and what standard output is.
void GatherInputName(const RunSettings& settings, const char* path, RunInput* input);

// Opens the input and reads its first bytes (what fails is a fact too),
// then makes the page's texts, which give the page's size limit.
void GatherInputContent(const RunSettings& settings, RunInput* input);
