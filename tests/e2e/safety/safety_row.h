// One row of the safety table: a target or a fault, how it is set up, the
// command, and what must come of it, on the POSIX program and on
// Pixsling.exe under Wine alike unless the row says why Wine cannot show it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "e2e/safety/scene.h"

// What happens while the page is being written, once its temporary file is
// there.
enum class During {
    Nothing,
    EntryAppears,    // another program makes the target (stopped meanwhile)
    Suspended,       // the tool is stopped, seen stopped, and let go on
    InputRewritten,  // another program writes into the input (stopped meanwhile)
    Signal,          // the row's signal is sent to the tool
    TargetNarrowed,  // the target is made readable by its owner only (stopped meanwhile)
    Swapped,         // the row's `swap` changes the folder (stopped meanwhile)
};

// What is left at a checked path afterwards.
enum class Left {
    Page,       // the page of the input as it was before the run, and CR LF
    Unchanged,  // the bytes it held before the run
    Appeared,   // what another program wrote there meanwhile (During::EntryAppears)
    Nothing,    // no entry at all
    Checked,    // only the row's own check says
};

struct Outcome {
    int exitCode = 1;
    int endedBySignal = 0;       // the tool ended by this signal (POSIX; exit code unchecked)
    bool alreadyExists = false;  // the "already exists" line on standard output
    // The system's reason in the "Cannot write output file" line on standard
    // error; none when empty, and then standard error stays empty.
    std::string posixReason;
    std::string wineReason;
    std::string errorLine;       // another whole line on standard error, the same on both
    std::string wineErrorLine;   // that line under Wine, when it differs
    std::string checked;         // the file looked at; the target when empty
    Left left = Left::Page;
    std::function<void(const Scene&)> alsoCheck;  // what the row checks beyond bytes
};

enum class Runs { Everywhere, PosixOnly };

struct SafetyRow {
    std::string name;                         // a test name: letters, digits, '_'
    std::function<void(Scene&)> setUp = [](Scene&) {};
    std::string input = "a.jpg";
    std::string target;                       // '/' becomes '\' for Pixsling.exe
    std::string wineTarget;                   // the target under Wine, when named otherwise
    std::vector<std::string> switches;        // beside /Q, which every row has
    bool quiet = true;                        // /Q: without it the messages go to standard output
    // Redirections as a shell writes them ("<a.jpg >>a.jpg"), made for the
    // tool; no target on the command line when `target` is empty.
    std::string redirections;
    std::vector<std::string> wrapper;         // a program that runs the tool (strace, unshare)
    bool asNobody = false;                    // run by user nobody (root's tests only)
    bool needsRoot = false;
    During during = During::Nothing;
    int signal = 0;                           // sent During::Signal
    std::function<void(const Scene&)> swap;   // done During::Swapped, as another user would
    int ignoredFromStart = 0;                 // a signal the tool starts with ignored
    Outcome expected;
    Runs runs = Runs::Everywhere;
    std::string whyNotUnderWine;              // for Runs::PosixOnly
};

// Every row, in the order the table lists them.
std::vector<SafetyRow> SafetyRows();
