// Waiting for one key at a prompt.
#pragma once

#include <cstdint>

// What PromptKey gives, reading no key, once the output is lost: a reader
// who cannot see the prompt is not asked.
constexpr int kPromptLost = -1;

// Drops the keys typed ahead, shows `text` (when not empty), polls every
// 50 ms until a key is waiting, ends the line when `lineBreak` is non-zero,
// and gives the key read.
int PromptKey(const char* text, std::int16_t lineBreak);
