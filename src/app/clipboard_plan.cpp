#include "app/clipboard_plan.h"

namespace {

// Why there is no clipboard, naming what was looked for.
const char* Refusal(const ClipboardFacts& facts) {
    if (facts.wayland && facts.x11) {
        return "no clipboard: WAYLAND_DISPLAY and DISPLAY are set but none of wl-copy, xclip "
               "and xsel is on the PATH, and standard error is not a terminal";
    }
    if (facts.wayland) {
        return "no clipboard: WAYLAND_DISPLAY is set but wl-copy is not on the PATH, and "
               "standard error is not a terminal";
    }
    if (facts.x11) {
        return "no clipboard: DISPLAY is set but neither xclip nor xsel is on the PATH, and "
               "standard error is not a terminal";
    }
    return "no clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set and standard error is "
           "not a terminal";
}

// The display's own helper first; a terminal (a remote shell's) where no
// display can be reached.
ClipboardMethod Method(const ClipboardFacts& facts) {
    if (facts.system) return ClipboardMethod::System;
    if (facts.wayland && facts.wlCopy) return ClipboardMethod::WlCopy;
    if (facts.x11 && facts.xclip) return ClipboardMethod::Xclip;
    if (facts.x11 && facts.xsel) return ClipboardMethod::Xsel;
    if (facts.terminal) return ClipboardMethod::Terminal;
    return ClipboardMethod::None;
}

}  // namespace

ClipboardPlan PlanClipboard(const ClipboardFacts& facts, PageForm form) {
    ClipboardPlan plan;
    plan.method = Method(facts);
    plan.htmlNames = FormTakesHtmlNames(form);
    // xclip and xsel offer one type a copy: the text, which every program
    // pastes, rather than the HTML, which plain editors refuse.
    plan.html = PageFormOf(form).markup && (plan.method == ClipboardMethod::System ||
                           plan.method == ClipboardMethod::WlCopy);
    if (plan.method == ClipboardMethod::Terminal) {
        plan.most = kTerminalClipboardMost;
        plan.wrap = facts.tmux ? TerminalWrap::Tmux : facts.screen ? TerminalWrap::Screen
                                                                   : TerminalWrap::None;
    }
    if (plan.method == ClipboardMethod::None) plan.refusal = Refusal(facts);
    return plan;
}

const char* ClipboardMethodName(ClipboardMethod method) {
    switch (method) {
        case ClipboardMethod::System: return "the Windows clipboard";
        case ClipboardMethod::WlCopy: return "wl-copy";
        case ClipboardMethod::Xclip: return "xclip";
        case ClipboardMethod::Xsel: return "xsel";
        case ClipboardMethod::Terminal: return "the terminal (OSC 52)";
        case ClipboardMethod::None: break;
    }
    return "no clipboard";
}
