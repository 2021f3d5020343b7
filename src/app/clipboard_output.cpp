/*
 * Copies a conversion's text to a clipboard. Start chooses the store from the plan: a HelperSink
 * feeding a prepared helper program (wl-copy, xclip, xsel), or a TextSink holding the text in
 * memory for the system clipboard or an OSC 52 sequence. The conversion writes into Sink(). Finish
 * then runs the helper and checks its exit, sends the terminal sequence, or sets the system
 * clipboard and reads it back to compare. Every failure is kept through Report for Failure().
 * ClipboardCopy owns the helper and both sinks; clearing helper_ once the helper has run or been
 * abandoned keeps the destructor from releasing it.
 */
#include "app/clipboard_output.h"

#include <cstdio>
#include <new>

#include "app/clipboard_texts.h"
#include "app/messages.h"
#include "app/page_sinks.h"

// ---- The sinks: into a helper's store, or into memory ----------------------

class HelperSink : public BufferedSink {
public:
    explicit HelperSink(PlatformHelper* helper) : helper_(helper) {}
    unsigned long Error() const { return error_; }

protected:
    bool Put(const char* bytes, std::size_t count) override {
        const PlatformResult written = PlatformWriteHelper(helper_, bytes, count);
        // Only the first error is kept, so Fail reports the cause of the first refused write and
        // not a later one.
        if (!written.ok && error_ == 0) error_ = written.error;
        return written.ok;
    }

private:
    PlatformHelper* helper_;
    unsigned long error_ = 0;
};

// The whole text, for a clipboard that is given it at once. Past `most`
// bytes it is only counted: the report says how long it was.
class TextSink : public PageSink {
public:
    explicit TextSink(std::size_t most) : most_(most) {}
    bool Write(const char* bytes, std::size_t count) override {
        count_ += count;
        // Past the limit the text is dropped but writes still succeed, so the conversion runs to
        // its end and Count gives the full length. For example, with most 74,994, writes of 70,000
        // and 10,000 bytes leave count 80,000, an empty text and TooLarge true.
        if (most_ != 0 && count_ > most_) {
            text_.clear();
            return true;
        }
        try {
            text_.append(bytes, count);
        } catch (const std::bad_alloc&) {
            // A false return leads to Fail, which, with no helper, reports a lack of memory.
            return false;
        }
        return true;
    }
    bool TooLarge() const { return most_ != 0 && count_ > most_; }
    std::size_t Count() const { return count_; }
    const std::string& Text() const { return text_; }

private:
    std::size_t most_;
    std::size_t count_ = 0;
    std::string text_;
};

namespace {

// How long a helper may take once it has the whole text, and how long the
// system's clipboard is asked for while another program holds it: a
// clipboard manager or a paste holds it for moments, under load for a
// second and more.
constexpr int kHelperSeconds = 30;
// The first try has no pause, so 60 tries wait 59 × 50 = 2,950 ms in all before the clipboard is
// given up as held.
constexpr int kBusyTries = 60;
constexpr int kBusyPauseMilliseconds = 50;

// The helper's command line: its own name, then what makes it read the text
// from its input onto the clipboard (as HTML too, where asked).
const char* const* HelperArguments(const ClipboardPlan& plan) {
    // Each array is a null-terminated argument list whose first entry is the program's own name.
    static const char* const wlCopyText[] = {"wl-copy", "--type", "text/plain;charset=utf-8", nullptr};
    static const char* const wlCopyHtml[] = {"wl-copy", "--type", "text/html", nullptr};
    static const char* const xclip[] = {"xclip", "-selection", "clipboard", "-in", nullptr};
    static const char* const xsel[] = {"xsel", "--clipboard", "--input", nullptr};
    switch (plan.method) {
        case ClipboardMethod::WlCopy: return plan.html ? wlCopyHtml : wlCopyText;
        case ClipboardMethod::Xclip: return xclip;
        case ClipboardMethod::Xsel: return xsel;
        // System, Terminal and None have no helper; Start gives System and Terminal a memory sink
        // instead.
        default: return nullptr;
    }
}

const std::string& HelperPath(const PlatformClipboardFacts& found, ClipboardMethod method) {
    return method == ClipboardMethod::WlCopy ? found.wlCopy
           : method == ClipboardMethod::Xclip ? found.xclip : found.xsel;
}

std::string HelperFailure(const char* name, const PlatformHelperEnd& end) {
    std::string reason = std::string(name) + " failed: ";
    // The helper's own message comes first; without one, a normal exit gives its status, a
    // negative status is reported as the timeout, and any other status as the signal that ended
    // it.
    if (!end.said.empty()) return reason + end.said;
    if (end.exited) return reason + "exit status " + std::to_string(end.status);
    if (end.status < 0) return reason + "it did not finish in " + std::to_string(kHelperSeconds) + " seconds";
    return reason + "ended by signal " + std::to_string(end.status);
}

// One attempt after another while another program holds the clipboard.
template <typename Attempt>
PlatformResult WhileBusy(Attempt attempt, bool* busy) {
    // The last attempt's result is returned; *busy stays true only if all 60 tries found the
    // clipboard held.
    PlatformResult result{false, 0};
    for (int tried = 0; tried < kBusyTries; ++tried) {
        if (tried != 0) PlatformSleep(kBusyPauseMilliseconds);
        result = attempt(busy);
        if (!*busy) break;
    }
    return result;
}

}  // namespace

ClipboardSession GatherClipboardSession() {
    ClipboardSession session;
    session.found = PlatformGatherClipboardFacts();
    const PlatformClipboardFacts& found = session.found;
    // The order matches ClipboardFacts' fields; each helper counts as present when its path was
    // found.
    session.facts = {found.system, found.wayland, found.x11, !found.wlCopy.empty(),
                     !found.xclip.empty(), !found.xsel.empty(), found.terminal, found.tmux, found.screen};
    return session;
}

ClipboardCopy::ClipboardCopy(const ClipboardSession& session, const ClipboardPlan& plan)
    : session_(session), plan_(plan) {}

ClipboardCopy::~ClipboardCopy() {
    // Non-null only if the helper was prepared and neither run nor abandoned.
    if (helper_ != nullptr) PlatformReleaseHelper(helper_);
    delete helperSink_;
    delete textSink_;
}

void ClipboardCopy::Report(const std::string& reason) { failure_ = reason; }

bool ClipboardCopy::Start() {
    if (plan_.method == ClipboardMethod::None) {
        Report(plan_.refusal);
        return false;
    }
    const char* const* arguments = HelperArguments(plan_);
    if (arguments == nullptr) {
        // nothrow new returns null on failure; the check after the branch reports it.
        textSink_ = new (std::nothrow) TextSink(plan_.most);
        sink_ = textSink_;
    } else {
        const char* name = ClipboardMethodName(plan_.method);
        const PlatformResult prepared =
            PlatformPrepareHelper(HelperPath(session_.found, plan_.method).c_str(), arguments, &helper_);
        if (!prepared.ok) {
            Report(std::string(name) + ": no room for the text: " + PlatformErrorText(prepared.error));
            return false;
        }
        // If this allocation fails, helper_ stays set and the destructor releases it.
        helperSink_ = new (std::nothrow) HelperSink(helper_);
        sink_ = helperSink_;
    }
    if (sink_ == nullptr) Report("not enough memory");
    return sink_ != nullptr;
}

PageSink* ClipboardCopy::Sink() { return sink_; }

void ClipboardCopy::Abandon() {
    if (helper_ != nullptr) PlatformReleaseHelper(helper_);
    // Cleared so that neither the destructor nor Finish uses the released helper.
    helper_ = nullptr;
}

void ClipboardCopy::Fail() {
    if (helper_ == nullptr) {
        Report("not enough memory for the text");
        return;
    }
    Abandon();
    Report(std::string(ClipboardMethodName(plan_.method)) + ": no room for the text: " +
           PlatformErrorText(helperSink_->Error()));
}

bool ClipboardCopy::Finish(bool quiet) {
    // helper_ is checked first: it is non-null only for a helper method whose helper is still
    // unrun.
    if (helper_ != nullptr) return FinishHelper(quiet);
    if (plan_.method == ClipboardMethod::Terminal) return FinishTerminal(quiet);
    return FinishSystem(quiet);
}

bool ClipboardCopy::FinishHelper(bool quiet) {
    const char* name = ClipboardMethodName(plan_.method);
    // Bytes still held in the sink's buffer go to the helper first; failing there is reported like
    // any refused write.
    if (!helperSink_->Flush()) {
        Fail();
        return false;
    }
    PlatformHelperEnd end{};
    const PlatformResult finished = PlatformRunHelper(helper_, kHelperSeconds, &end);
    // Cleared whatever the outcome, so the destructor does not release the helper afterwards.
    helper_ = nullptr;
    if (!finished.ok) {
        Report(std::string(name) + " failed: it could not be started: " + PlatformErrorText(finished.error));
        return false;
    }
    if (!(end.exited && end.status == 0)) {
        Report(HelperFailure(name, end));
        return false;
    }
    if (!quiet) PrintMessage(stdout, "%s Copied:  to the clipboard by %s\n", PlatformProgressMark(), name);
    return true;
}

bool ClipboardCopy::FinishTerminal(bool quiet) {
    // A text over plan_.most was dropped by TextSink and only counted, so nothing is sent.
    if (textSink_->TooLarge()) {
        Report("too large for the terminal's clipboard (" + std::to_string(textSink_->Count()) +
               " bytes, at most " + std::to_string(plan_.most) + ")");
        return false;
    }
    const std::string sequence = TerminalClipboardSequence(textSink_->Text(), plan_.wrap);
    const PlatformResult sent = PlatformWriteTerminal(sequence.data(), sequence.size());
    if (!sent.ok) {
        Report("the terminal (OSC 52) could not be written to: " + PlatformErrorText(sent.error));
        return false;
    }
    // A terminal never says whether it took the text.
    if (!quiet) {
        PrintMessage(stdout, "%s Sent:    to the terminal's clipboard (OSC 52), which cannot be "
                     "read back\n", PlatformProgressMark());
    }
    return true;
}

bool ClipboardCopy::FinishSystem(bool quiet) {
    try {
        return CopyToSystem(quiet);
    } catch (const std::bad_alloc&) {
        Report("not enough memory for the text");
        return false;
    }
}

bool ClipboardCopy::CopyToSystem(bool quiet) {
    const std::string& text = textSink_->Text();
    const bool htmlNames = plan_.htmlNames;
    // The HTML form is built only when the plan offers HTML; otherwise an empty string is passed.
    const std::string html =
        plan_.html ? HtmlClipboardFormat(PlatformUtf8OfHtmlText(text)) : std::string();
    bool busy = false;
    PlatformResult result = WhileBusy(
        [&](bool* held) { return PlatformSetClipboard(text, htmlNames, html, held); }, &busy);
    if (busy) {
        Report("the clipboard is held by another program");
        return false;
    }
    if (!result.ok) {
        Report(std::string("the Windows clipboard failed: ") + PlatformErrorText(result.error));
        return false;
    }
    std::string copied;
    // Read back with the same htmlNames setting, so the bytes compare in the same form they were
    // written.
    result = WhileBusy([&](bool* held) { return PlatformReadClipboard(htmlNames, &copied, held); },
                       &busy);
    // The copy may well be there: it could not be confirmed, so it is not
    // said to be done.
    if (busy || !result.ok) {
        Report(std::string("the text was put on the clipboard but could not be read back: ") +
               (busy ? "the clipboard is held by another program" : PlatformErrorText(result.error)));
        return false;
    }
    // An exact byte comparison: any difference, even one from another program's copy made
    // meanwhile, counts as a failure.
    if (copied != text) {
        Report("the Windows clipboard holds another text than the one copied");
        return false;
    }
    if (!quiet) {
        PrintMessage(stdout, "%s Copied:  to the clipboard, and read back\n", PlatformProgressMark());
    }
    return true;
}
