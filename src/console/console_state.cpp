#include "console/console_state.h"

ConsoleStateRecord ConsoleState = {nullptr, 0};

PlatformHandle InitConsole() {
    if (ConsoleState.Opened != 0) return ConsoleState.OutputHandle;
    PlatformAllocConsole();
    ConsoleState.OutputHandle = PlatformStdOutput();
    if (ConsoleState.OutputHandle == PlatformInvalidHandle()) return nullptr;
    ConsoleState.Opened = 1;
    return ConsoleState.OutputHandle;
}

int SetTextAttribute(std::int32_t attribute) {
    if (ConsoleState.OutputHandle == nullptr) ConsoleState.OutputHandle = PlatformStdOutput();
    return PlatformSetAttribute(ConsoleState.OutputHandle,
                                static_cast<std::uint16_t>(attribute & 0xFFFF))
               ? 1
               : 0;
}

int ResetTextAttribute() { return SetTextAttribute(kPlainAttribute); }
