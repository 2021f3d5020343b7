#include "help/page_text.h"

#include <algorithm>

#include "console/console_output.h"
#include "console/console_state.h"
#include "console/output_stream.h"
#include "console/screen.h"
#include "console/title_bar.h"
#include "help/key_prompt.h"
#include "platform/key_codes.h"
#include "platform/platform.h"

// The colours and the cursor are the console's extras: output that is no
// console refuses them and takes the lines plainly, and a lost write of the
// lines themselves ends the viewer. Their outcomes are let go.

namespace {

const char kMorePrompt[] = "-- More (PgUp, PgDn, Home, End, Esc quits) --";
const char kEndPrompt[] = "-- End - ESC to Close --";
constexpr std::int32_t kEndPromptAttribute = 0x70;
// What the viewer's steps give besides a line to show: the reader closed
// it, or a write failed and nothing more can be shown (what PageText gives
// then too).
constexpr std::int32_t kClosed = -2;
constexpr std::int32_t kLost = kPageOutputLost;

// A screenful leaves two rows for the prompt; a window too small for that
// still gets screenfuls of one line.
std::int32_t LinesPerScreen(std::int32_t rows, std::int32_t count) {
    return std::max(1, std::min(rows - 2, count));
}

void ShowLine(const char* const* lines, std::int32_t line, std::int32_t titleAttribute) {
    if (line == 0) {
        DrawTitleBar(lines[0], titleAttribute, kPlainAttribute);
        StreamPrintf("\n");
    } else {
        StreamPrintf("%s\n", lines[line]);
    }
}

void CloseOnThisRow() {
    StreamPrintf("\r");
    ClearToEndOfLine(' ');
}

// Shows the "More" prompt after `line`, blanks it, and gives the next line
// to show, kClosed or kLost.
std::int32_t PagePrompt(std::int32_t line, std::int32_t linesPerScreen, std::int32_t count) {
    StreamFlush();
    const int key = PromptKey(kMorePrompt, 1);
    if (key == kPromptLost) return kLost;
    const std::int32_t promptRow = GetCursorRow() - 1;
    static_cast<void>(GotoXY(GetCursorColumn(), promptRow));
    ClearToEndOfLine(' ');
    static_cast<void>(GotoXY(1, promptRow));
    StreamPrintf("\r");
    if (key == kKeyEscape) {
        CloseOnThisRow();
        return kClosed;
    }
    if (key != kExtendedPrefix) return line + 1;
    std::int32_t next = line + 1;
    switch (PlatformReadKey()) {
        case kKeyHome.plain: next = 0; break;
        case kKeyUp.plain:
        case kKeyPageUp.plain: next = std::max(line - 2 * linesPerScreen, -1) + 1; break;
        case kKeyEnd.plain: next = count - count % linesPerScreen; break;
        case kKeyDown.plain: case kKeyPageDown.plain: break;
        default: return next;
    }
    static_cast<void>(ClearScreen(' '));
    return next;
}

// Shows the end prompt; gives kClosed for Esc, kLost when the prompt could
// not be written, else the line where the next pass starts.
std::int32_t EndPrompt(std::int32_t firstLine, std::int32_t linesPerScreen, std::int32_t count) {
    static_cast<void>(SetTextAttribute(kEndPromptAttribute));
    StreamPrintf("%s", kEndPrompt);
    static_cast<void>(ResetTextAttribute());
    ClearToEndOfLine(' ');
    StreamFlush();
    if (OutputLost()) return kLost;
    const int key = PlatformReadKey();
    if (key == kKeyEscape) {
        CloseOnThisRow();
        return kClosed;
    }
    if (key == kExtendedPrefix) {
        const int code = PlatformReadKey();
        if (code == kKeyUp.plain || code == kKeyPageUp.plain) {
            firstLine = std::max(count - count % linesPerScreen - linesPerScreen, 0);
        }
        if (code == kKeyHome.plain) firstLine = 0;
    }
    static_cast<void>(ResetTextAttribute());
    static_cast<void>(ClearScreen(' '));
    return firstLine;
}

}  // namespace

int PageText(const char* const* lines, std::int32_t count, std::int32_t titleAttribute) {
    if (lines == nullptr || lines[0] == nullptr) return 0;
    std::int32_t rows = GetWindowRows();
    static_cast<void>(ResetTextAttribute());
    static_cast<void>(ClearScreen(' '));
    std::int32_t firstLine = 0;
    std::int32_t linesPerScreen = LinesPerScreen(rows, count);
    while (firstLine >= 0) {
        for (std::int32_t line = firstLine; line < count;) {
            linesPerScreen = LinesPerScreen(rows, count);
            ShowLine(lines, line, titleAttribute);
            StreamFlush();
            if (OutputLost()) return kPageOutputLost;
            if (line >= 1 && (line + 1) % linesPerScreen == 0) {
                line = PagePrompt(line, linesPerScreen, count);
                if (line < 0) return line == kClosed ? kKeyEscape : kPageOutputLost;
            } else {
                ++line;
            }
            rows = GetWindowRows();
        }
        StreamFlush();
        firstLine = EndPrompt(firstLine, linesPerScreen, count);
    }
    return firstLine == kClosed ? kKeyEscape : kPageOutputLost;
}
