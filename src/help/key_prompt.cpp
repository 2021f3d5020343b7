/*
 * Prompts for a single key. Show sends the prompt to the console once its state is open, else to
 * the output stream. PromptKey flushes and checks for lost output before it waits.
 */
#include "help/key_prompt.h"

#include "console/console_output.h"
#include "console/console_state.h"
#include "console/output_stream.h"
#include "platform/platform.h"

namespace {

constexpr int kPollMs = 50;

// Once the console state is open, prompts go straight to the console.
void Show(const char* text, const char* streamText) {
    if (ConsoleState.Opened != 0) {
        ConsolePrintf("%s", text);
    } else {
        StreamPrintf("%s", streamText);
    }
}

}  // namespace

int PromptKey(const char* text, std::int16_t lineBreak) {
    PlatformDiscardKeys();
    if (text != nullptr && text[0] != '\0') Show(text, text);
    StreamFlush();
    if (OutputLost()) return kPromptLost;
    while (!PlatformKeyWaiting()) PlatformSleep(kPollMs);
    if (lineBreak != 0) Show("\r\n", "\n");
    return PlatformReadKey();
}
