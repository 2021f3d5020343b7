// A real terminal for tests: runs a program in a pseudo-terminal of a given
// size and keeps what it draws on a libvterm screen, which also answers the
// program's queries (cursor position). Everything waits with a deadline.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// A colour as the screen holds it: -1 for the terminal's default, else the
// palette index (0-7 normal, 8-15 bright).
struct CellColours {
    int foreground;
    int background;
};

class PtyTerminal {
public:
    PtyTerminal(int rows, int columns);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts the program in `folder` (when given) with the terminal as its
    // controlling terminal.
    bool Start(const std::vector<std::string>& command, const std::string& folder = "",
               const std::string& terminalType = "xterm-256color");
    void Send(const std::string& bytes);
    void Resize(int rows, int columns);
    // From now on the program's queries (the cursor position) go unanswered,
    // as on a terminal that does not know them.
    void StopAnswering() { answering_ = false; }
    // How often the program has written `bytes` so far.
    int TimesWritten(const std::string& bytes) const;

    // The deadline of every wait, far beyond any wait's own time so that a
    // slow run is never taken for a failure: under Wine on a busy machine
    // (load 5 on two cores) the longest wait took 3 s, Wine's start and the
    // program's 2 s for an unanswered cursor query.
    static constexpr int kDeadlineMs = 30000;
    // Pumps the program's output until `done` holds or the deadline passes.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kDeadlineMs);
    bool WaitForRow(int row, const std::string& text, int timeoutMs = kDeadlineMs);
    // Waits for the program to end; false when it is still running.
    bool WaitForExit(int timeoutMs = kDeadlineMs);

    std::string Row(int row) const;  // trailing blanks removed
    CellColours Colours(int row, int column) const;
    int CursorRow() const;
    int CursorColumn() const;
    const std::string& Title() const { return title_; }
    int ExitCode() const { return exitCode_; }
    int ExitSignal() const { return exitSignal_; }
    // The terminal's modes, read on the program's side of the terminal.
    termios Modes() const;
    // Every row, numbered, for failure messages.
    std::string Dump() const;

    static int OnTitle(int prop, void* value, void* user);

private:
    void Pump(int timeoutMs);
    void CheckExit();

    int rows_;
    int columns_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int exitSignal_ = 0;
    bool answering_ = true;
    std::string written_;  // every byte the program wrote
    std::string title_;
    std::string slaveName_;
};
