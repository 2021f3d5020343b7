// Waiting for one key at a prompt.
#pragma once

#include <cstdint>

// Drops the keys typed ahead, shows `text` (when not empty), polls every
// 50 ms until a key is waiting, ends the line when `lineBreak` is non-zero,
// and gives the key read.
int PromptKey(const char* text, std::int16_t lineBreak);
