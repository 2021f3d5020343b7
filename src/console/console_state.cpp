/*
 * Holds the one process-wide console record and sets text colours on it. NO_COLOR is checked at
 * every attribute change, so a colour request never reaches the platform while it is set.
 */
#include "console/console_state.h"

#include <cstdlib>

ConsoleStateRecord ConsoleState = {nullptr, 0, false};

PlatformHandle InitConsole() {
    // Once opened, the same handle is returned and no console is allocated again.
    if (ConsoleState.Opened != 0) return ConsoleState.OutputHandle;
    PlatformAllocConsole();
    ConsoleState.OutputHandle = PlatformStdOutput();
    // Opened stays 0 here, so a later call tries again.
    if (ConsoleState.OutputHandle == PlatformInvalidHandle()) return nullptr;
    ConsoleState.Opened = 1;
    return ConsoleState.OutputHandle;
}

bool ColoursWanted() {
    const char* noColour = std::getenv("NO_COLOR");
    // Set but empty counts as unset.
    return noColour == nullptr || noColour[0] == '\0';
}

PlatformResult SetTextAttribute(std::int32_t attribute) {
    // The handle is fetched even when no colour goes out: the screen
    // functions rely on it.
    if (ConsoleState.OutputHandle == nullptr) ConsoleState.OutputHandle = PlatformStdOutput();
    if (!ColoursWanted()) return {true, 0};
    // Only the low 16 bits of the attribute reach the platform.
    return PlatformSetAttribute(ConsoleState.OutputHandle,
                                static_cast<std::uint16_t>(attribute & 0xFFFF));
}

PlatformResult ResetTextAttribute() { return SetTextAttribute(kPlainAttribute); }
