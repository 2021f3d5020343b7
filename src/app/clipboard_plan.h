// Where "/CLIP" puts the text: decided from what is known of the session
// before anything is copied, as a table of facts to a method.
#pragma once

#include <cstddef>

#include "convert/page_writer.h"

enum class ClipboardMethod { System, WlCopy, Xclip, Xsel, Terminal, None };
// How an OSC 52 sequence reaches the terminal around a multiplexer.
enum class TerminalWrap { None, Tmux, Screen };

struct ClipboardFacts {
    bool system = false;   // the system keeps a clipboard of its own (Windows)
    bool wayland = false;  // WAYLAND_DISPLAY names a display
    bool x11 = false;      // DISPLAY names a display
    bool wlCopy = false;   // the helpers found on the PATH
    bool xclip = false;
    bool xsel = false;
    bool terminal = false;  // standard error is a terminal
    bool tmux = false;      // inside tmux (TMUX)
    bool screen = false;    // inside screen (STY)
};

// The most text the terminal's clipboard is sent: its OSC 52 sequence is
// then 100,000 bytes, what hterm takes. Terminals that take less drop it
// silently.
constexpr std::size_t kTerminalClipboardMost = 74994;

struct ClipboardPlan {
    ClipboardMethod method = ClipboardMethod::None;
    bool html = false;  // offered as HTML too: the page and the img element
    // The text's names are in the bytes the HTML forms give them (the page,
    // the img element, the URI), not UTF-8.
    bool htmlNames = false;
    TerminalWrap wrap = TerminalWrap::None;
    std::size_t most = 0;           // the longest text it takes; 0 for no limit
    const char* refusal = nullptr;  // why nothing can be copied, for None
};

ClipboardPlan PlanClipboard(const ClipboardFacts& facts, PageForm form);

// How a message names the method: "wl-copy", "the terminal (OSC 52)".
const char* ClipboardMethodName(ClipboardMethod method);
