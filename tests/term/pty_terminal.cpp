/*
 * Runs a command under forkpty and feeds every byte it writes into a libvterm screen, which tests
 * then read by row, colour and cursor. Pump is the one place output is read: it appends the bytes
 * to written_, lets libvterm draw them, sends libvterm's replies back while answering_ is set, and
 * reaps the child without blocking. WaitUntil, WaitForRow and WaitForExit all loop over Pump in 10
 * ms steps until their condition holds or the deadline passes. Send, Resize, Pump and Modes use
 * master_ and slaveName_, which only Start sets.
 */
#include "term/pty_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>

extern "C" {
#include <vterm.h>
}

#include "support/child_signals.h"
#include "support/sanitizer_report.h"

namespace {

// Gives -1 for the default colour, the palette index for an indexed colour, and -2 otherwise, so a
// test can tell an RGB cell apart from both.
int ColourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // an RGB colour: never sent by the program
}

// Adapts libvterm's settermprop callback to the static member, which can reach the private title_;
// user is the PtyTerminal registered with the screen.
int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    return PtyTerminal::OnTitle(prop, value, user);
}

// Only the settermprop slot is set: reads go straight to the screen's cells, so damage and cursor
// events are not needed.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, SetTermProp, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

PtyTerminal::PtyTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // The user pointer is this object, which OnTitle casts back, so the object must stay where it
    // is; copying is deleted.
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
    // A child still running is killed and reaped, so no process outlives the test.
    if (child_ > 0 && !exited_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vterm_);
}

int PtyTerminal::OnTitle(int prop, void* value, void* user) {
    if (prop == VTERM_PROP_TITLE) {
        static_cast<PtyTerminal*>(user)->title_ = static_cast<VTermValue*>(value)->string;
    }
    // Returning 1 tells libvterm the property was handled, for every property and not only the
    // title.
    return 1;
}

bool PtyTerminal::Start(const std::vector<std::string>& command, const std::string& folder,
                        const std::string& terminalType) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The pty is made at the terminal's size, so the program sees that size from its start.
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) return false;
    if (child_ == 0) {
        ResetChildSignals();
        setenv("TERM", terminalType.c_str(), 1);
        // Exit status 126 for a folder that cannot be entered and 127 for a failed exec let a test
        // tell them apart through ExitCode.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    slaveName_ = ptsname(master_);
    return true;
}

void PtyTerminal::Send(const std::string& bytes) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
}

int PtyTerminal::TimesWritten(const std::string& bytes) const {
    int times = 0;
    for (std::size_t at = written_.find(bytes); at != std::string::npos;
         at = written_.find(bytes, at + bytes.size())) {
        ++times;
    }
    return times;
}

void PtyTerminal::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // The screen is resized before the pty, so the program's redraw after the size change lands on
    // a screen of the new size.
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

// Feeds the program's output to the screen and the screen's answers back.
void PtyTerminal::Pump(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    // At most 4096 bytes are read per call; more output is taken by later calls.
    if (poll(&ready, 1, timeoutMs) > 0 && (ready.revents & POLLIN)) {
        char bytes[4096];
        const ssize_t count = read(master_, bytes, sizeof bytes);
        if (count > 0) {
            vterm_input_write(vterm_, bytes, static_cast<size_t>(count));
            written_.append(bytes, static_cast<size_t>(count));
        }
    }
    char answer[256];
    // Replies such as cursor position reports are read out on every call and simply dropped when
    // answering_ is off.
    while (const size_t length = vterm_output_read(vterm_, answer, sizeof answer)) {
        if (answering_) Send(std::string(answer, length));
    }
    CheckExit();
}

void PtyTerminal::CheckExit() {
    if (exited_ || child_ <= 0) return;
    int status = 0;
    // With WNOHANG this returns 0 while the child runs, so the check never blocks.
    if (waitpid(child_, &status, WNOHANG) != child_) return;
    exited_ = true;
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) exitSignal_ = WTERMSIG(status);
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Pump(10);
    }
    return true;
}

bool PtyTerminal::WaitForRow(int row, const std::string& text, int timeoutMs) {
    return WaitUntil([&] { return Row(row) == text; }, timeoutMs);
}

bool PtyTerminal::WaitForExit(int timeoutMs) {
    // Drain what is left to draw too: the program may end before we read it all.
    const bool ended = WaitUntil([&] {
        if (!exited_) return false;
        pollfd ready{master_, POLLIN, 0};
        // The exit counts only once the master has nothing left to read, so the last drawing is on
        // the screen.
        return poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN);
    }, timeoutMs);
    // Its standard error is the terminal too: a report is among what it wrote.
    if (ended) ExpectNoSanitizerReport("the program in the terminal", written_, exitCode_);
    return ended;
}

std::string PtyTerminal::Row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        // Only the cell's first code point is kept, hand-encoded as UTF-8: U+00E9 gives 0xC3 0xA9;
        // an empty cell reads as a space.
        const uint32_t c = cell.chars[0];
        if (c == 0) {
            text += ' ';
        } else if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row comes
    // back empty.
    return text.erase(text.find_last_not_of(' ') + 1);
}

CellColours PtyTerminal::Colours(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return {ColourIndex(cell.fg, true), ColourIndex(cell.bg, false)};
}

int PtyTerminal::CursorRow() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.row;
}

int PtyTerminal::CursorColumn() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.col;
}

termios PtyTerminal::Modes() const {
    termios modes{};
    // O_NOCTTY keeps the slave from becoming this process's controlling terminal just to read its
    // modes.
    const int slave = open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        tcgetattr(slave, &modes);
        close(slave);
    }
    return modes;
}

std::string PtyTerminal::Dump() const {
    std::ostringstream out;
    for (int row = 0; row < rows_; ++row) {
        // Rows below 10 get a leading space so the bars line up for up to 100 rows.
        out << (row < 10 ? " " : "") << row << "|" << Row(row) << "\n";
    }
    return out.str();
}
