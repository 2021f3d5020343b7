// The safety table of targets and faults, run against the built program:
// the POSIX one, or Pixsling.exe under Wine (PIXSLING_UNDER_WINE), where the
// rows that Wine cannot show are listed with the reason instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/safety/run_row.h"
#include "e2e/safety/safety_row.h"
#include "support/reference_page.h"
#include "support/tool_output.h"

// How gtest names a row in its messages.
void PrintTo(const SafetyRow& row, std::ostream* out) { *out << row.name; }

namespace {

#ifdef PIXSLING_SANITIZED
// A sanitized program's leak check stops it under ptrace (strace) and
// without /proc (unshare), the two wrappers rows use: those rows run in the
// plain build.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool RunsHere(const SafetyRow& row) {
    if (kSanitized && !row.wrapper.empty()) return false;
    return !kUnderWine || row.runs == Runs::Everywhere;
}

std::vector<SafetyRow> RowsRunHere() {
    std::vector<SafetyRow> here;
    for (const SafetyRow& row : SafetyRows()) {
        if (RunsHere(row)) here.push_back(row);
    }
    return here;
}

std::string InScene(const Scene& scene, const std::string& path) {
    return path.rfind('/', 0) == 0 ? path : scene / path;
}

std::string CheckedPath(const SafetyRow& row, const Scene& scene) {
    if (!row.expected.checked.empty()) return InScene(scene, row.expected.checked);
    if (row.target.empty()) return InScene(scene, row.input);
    return InScene(scene, kUnderWine && !row.wineTarget.empty() ? row.wineTarget : row.target);
}

// The page of the row's input as it is now, as the program writes it to a file.
std::string PageOf(const SafetyRow& row, const Scene& scene) {
    const std::string typed = Typed(row.input);
    const std::string name = row.input.substr(row.input.rfind('/') + 1);
    const std::string type = name.substr(name.rfind('.') + 1);
    return ReferencePage(typed, name, type, ReadFileBytes(scene / row.input), 72) + "\r\n";
}

std::string ExpectedError(const SafetyRow& row) {
    const Outcome& expected = row.expected;
    if (kUnderWine && !expected.wineErrorLine.empty()) return Stdout(expected.wineErrorLine + "\n");
    if (!expected.errorLine.empty()) return Stdout(expected.errorLine + "\n");
    const std::string& reason = kUnderWine ? expected.wineReason : expected.posixReason;
    if (reason.empty()) return "";
    return Stdout("ERROR: Cannot write output file \"" + TypedTarget(row) + "\": " + reason + "\n");
}

void ExpectEnd(const SafetyRow& row, const ProcessResult& run) {
    const std::string exists =
        "ERROR: Output file \"" + TypedTarget(row) + "\" already exists. Use /Y to overwrite\n";
    EXPECT_EQ(run.out, row.expected.alreadyExists ? Stdout(exists) : "");
    EXPECT_EQ(run.err, ExpectedError(row));
    if (row.expected.endedBySignal == 0) {
        EXPECT_EQ(run.exitCode, row.expected.exitCode);
    } else if (!kUnderWine) {
        EXPECT_EQ(run.signal, row.expected.endedBySignal);
    }
}

// Pages of hundreds of MB are compared without printing them.
void ExpectBytes(const std::string& actual, const std::string& expected, const std::string& path) {
    if (actual.size() < 10000 && expected.size() < 10000) {
        EXPECT_EQ(actual, expected) << path;
    } else {
        EXPECT_TRUE(actual == expected) << path << ": " << actual.size() << " bytes, expected "
                                        << expected.size();
    }
}

void ExpectLeft(const SafetyRow& row, const std::string& path, const std::string& before,
                const std::string& page) {
    switch (row.expected.left) {
    case Left::Page: ExpectBytes(ReadFileBytes(path), page, path); break;
    case Left::Unchanged: ExpectBytes(ReadFileBytes(path), before, path); break;
    case Left::Appeared: ExpectBytes(ReadFileBytes(path), "theirs", path); break;
    case Left::Checked: break;
    case Left::Nothing: EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)))
                            << path; break;
    }
}

// Every entry under the scene, hidden ones included, relative to it.
std::set<std::string> Entries(const Scene& scene) {
    namespace fs = std::filesystem;
    const fs::path root = scene.dir().path();
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
        entries.insert(entry.path().lexically_relative(root).string());
    }
    return entries;
}

// A run leaves the folder as it found it, entry for entry, but for the file
// it was to write: nothing stays beside it (a temporary file under any name,
// a second link) and nothing else goes.
void ExpectSameEntries(const std::set<std::string>& before, const std::set<std::string>& after,
                       const Scene& scene, const std::string& checked) {
    const std::string inScene = std::filesystem::path(checked).lexically_relative(scene.dir().path()).string();
    const bool madeChecked = after.count(inScene) && !before.count(inScene);
    std::vector<std::string> added, removed;
    for (const std::string& name : after) {
        if (!before.count(name) && name != inScene) added.push_back(name);
    }
    for (const std::string& name : before) {
        if (!after.count(name)) removed.push_back(name);
    }
    EXPECT_EQ(after.size(), before.size() + (madeChecked ? 1 : 0)) << "entries in the folder after the run";
    EXPECT_EQ(added, std::vector<std::string>{}) << "entries left beside the output";
    EXPECT_EQ(removed, std::vector<std::string>{}) << "entries gone";
}

// The temporary files left in the scene. Under Wine, a process ended by a
// signal has its handles closed by the Wine server a moment after it ended,
// and its temporary file, marked for deletion, goes then: it is waited for,
// with a deadline.
std::vector<std::string> LeftoversOnceSettled(const SafetyRow& row, const Scene& scene) {
    std::vector<std::string> left = Leftovers(scene);
    if (!kUnderWine || row.expected.endedBySignal == 0) return left;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = Leftovers(scene);
    }
    return left;
}

class SafetyTable : public ::testing::TestWithParam<SafetyRow> {};

TEST_P(SafetyTable, Row) {
    const SafetyRow& row = GetParam();
    if (row.needsRoot && !IsRoot()) GTEST_SKIP() << "needs root";
    Scene scene;
    row.setUp(scene);
    ASSERT_FALSE(HasFatalFailure()) << "set-up failed";
    const std::string checked = CheckedPath(row, scene);
    const std::string before = ReadFileBytes(checked);
    const std::string page = row.expected.left == Left::Page ? PageOf(row, scene) : "";

    std::set<std::string> entriesBefore = Entries(scene);
    // Run as another user, the tool is a copy in the scene (AsOtherUser).
    if (row.asNobody) entriesBefore.insert(".program");

    const ProcessResult run = RunRow(row, scene);
    ExpectEnd(row, run);
    ExpectLeft(row, checked, before, page);
    EXPECT_EQ(LeftoversOnceSettled(row, scene), std::vector<std::string>{});
    ExpectSameEntries(entriesBefore, Entries(scene), scene, checked);
    if (row.expected.alsoCheck) row.expected.alsoCheck(scene);
}

INSTANTIATE_TEST_SUITE_P(TargetsAndFaults, SafetyTable, ::testing::ValuesIn(RowsRunHere()),
                         [](const ::testing::TestParamInfo<SafetyRow>& row) { return row.param.name; });

// A row left out under Wine says why, in the table and in this test's log;
// a row that runs everywhere carries no stale reason.
TEST(SafetyTableRows, EveryRowRunsUnderWineOrSaysWhyNot) {
    for (const SafetyRow& row : SafetyRows()) {
        if (row.runs == Runs::Everywhere) {
            EXPECT_EQ(row.whyNotUnderWine, "") << row.name;
            continue;
        }
        EXPECT_NE(row.whyNotUnderWine, "") << row.name;
        if (kUnderWine) std::printf("[ NOT ON WINE ] %s: %s\n", row.name.c_str(), row.whyNotUnderWine.c_str());
    }
}

}  // namespace
