// "/CLIP": the text that would go to standard output goes to a clipboard
// instead, by the method PlanClipboard chose. Nothing copied is a failure,
// handed up with the method and its reason; a copy is reported done only
// where it was confirmed (read back, or the helper's exit status), and a
// terminal's only as sent.
#pragma once

#include <cstddef>
#include <string>

#include "app/clipboard_plan.h"
#include "convert/page_stream.h"
#include "platform/platform.h"

// What is known of the session, with the helpers' paths kept for the copy.
struct ClipboardSession {
    PlatformClipboardFacts found;
    ClipboardFacts facts;
};
ClipboardSession GatherClipboardSession();

// One copy: the text goes into Sink(); then Finish, Fail or Abandon, once.
class ClipboardCopy {
public:
    ClipboardCopy(const ClipboardSession& session, const ClipboardPlan& plan);
    ~ClipboardCopy();
    ClipboardCopy(const ClipboardCopy&) = delete;
    ClipboardCopy& operator=(const ClipboardCopy&) = delete;
    // Makes ready the store for the text (a helper's, or memory); false
    // when there is no clipboard or no store (Failure() says why).
    bool Start();
    PageSink* Sink();
    // The text is complete: it is copied, and the outcome said (the success
    // on standard output unless `quiet`).
    bool Finish(bool quiet);
    // The sink refused the text: Failure() says why.
    void Fail();
    // The text will never be complete (its input failed): the helper is
    // never started, nothing is copied.
    void Abandon();
    // Why the copy failed.
    const std::string& Failure() const { return failure_; }

private:
    bool FinishHelper(bool quiet);
    bool FinishTerminal(bool quiet);
    bool FinishSystem(bool quiet);
    bool CopyToSystem(bool quiet);
    void Report(const std::string& reason);

    const ClipboardSession& session_;
    ClipboardPlan plan_;
    PlatformHelper* helper_ = nullptr;
    PageSink* sink_ = nullptr;
    class HelperSink* helperSink_ = nullptr;
    class TextSink* textSink_ = nullptr;
    std::string failure_;
};
