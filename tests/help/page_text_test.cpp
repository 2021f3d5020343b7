// The paged viewer against the fake console: page arithmetic, keys and
// colours, on a small text of its own so that the help text can change
// freely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "fake/fake_console.h"
#include "help/help_screen.h"
#include "help/page_text.h"

namespace {

const char kMore[] = "-- More (PgUp, PgDn, Home, End, Esc quits) --";
const char kEnd[] = "-- End - ESC to Close --";
const std::vector<int> kUp{224, 72}, kDown{224, 80}, kPageUp{224, 73}, kPageDown{224, 81},
    kHome{224, 71}, kEndKey{224, 79}, kF1{0, 59}, kF12{224, 134}, kEsc{27}, kOther{'x'};

// Ten lines: in 6 rows, pages of lines 0-3 and 4-7 and the end prompt under
// 8-9; in 7 rows, two full pages of five.
const char* const kText[] = {" Made-up title", " one", " two", " three", " four",
                             " five", " six", " seven", " eight", " nine"};
constexpr std::int32_t kTextLines = static_cast<std::int32_t>(std::size(kText));

std::string Trimmed(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The window as it should read: lines first..last of the text, then the prompt.
std::string Page(int first, int last, const std::string& prompt) {
    std::string text;
    for (int l = first; l <= last; ++l) text += Trimmed(kText[l]) + "\n";
    return text + prompt;
}

// Sets an environment variable for the life of one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) { Set(value); }
    ~ScopedVariable() { Set(nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const char* value) {
#ifdef _WIN32
        _putenv_s(name_, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
#endif
    }
    const char* name_;
};

class Viewer : public ::testing::Test {
protected:
    void SetUp() override { ResetFake(); }
    // Runs the made-up text through the viewer with one key batch per wait.
    int Show(int rows, const std::vector<std::vector<int>>& keys) {
        Fake().windowRows = rows;
        for (const auto& batch : keys) Fake().script.push_back({batch, 0});
        return PageText(kText, kTextLines, 0x40);
    }
    void ExpectScreens(const std::vector<std::string>& screens) {
        ASSERT_EQ(Fake().snapshots.size(), screens.size());
        for (std::size_t i = 0; i < screens.size(); ++i) {
            EXPECT_EQ(Fake().snapshots[i], screens[i]) << "screen " << i;
        }
        EXPECT_FALSE(Fake().ranOutOfKeys);
    }
};

}  // namespace

TEST_F(Viewer, MissingLinesDrawNothing) {
    EXPECT_EQ(PageText(nullptr, 3, 0x40), 0);
    const char* const empty[] = {nullptr};
    EXPECT_EQ(PageText(empty, 1, 0x40), 0);
    EXPECT_EQ(ConsoleState.OutputHandle, nullptr);
}

TEST_F(Viewer, TheHelpScreenGivesTheExitCode) {
    Fake().script.push_back({kEsc, 0});
    EXPECT_EQ(ShowHelp(kText, kTextLines, 0x40), 0);
    EXPECT_EQ(Fake().title, "Pixsling");
    const char* const empty[] = {nullptr};
    EXPECT_EQ(ShowHelp(empty, 1, 0x40), 1);
}

// A reader who cannot see the text is not asked for keys: the viewer ends at
// the first failed write, whichever path it took, with one report at most.
// The first page prompt goes through the stream, later ones straight to the
// console, so a refused direct write shows at the second.
TEST_F(Viewer, AFailedWriteEndsTheViewerAtOnce) {
    struct Case { const char* what; bool streamFails; bool writesFail; std::size_t keysRead, boxes; };
    for (const Case c : {Case{"stream", true, false, 0, 0}, Case{"direct", false, true, 1, 1}}) {
        ResetFake();
        Fake().windowRows = 6;
        Fake().streamFails = c.streamFails;
        Fake().writesFail = c.writesFail;
        for (int i = 0; i < 4; ++i) Fake().script.push_back({kPageDown, 0});
        EXPECT_EQ(PageText(kText, kTextLines, 0x40), kPageOutputLost) << c.what;
        EXPECT_EQ(4 - Fake().script.size(), c.keysRead) << c.what;
        EXPECT_EQ(Fake().errorBoxes.size(), c.boxes) << c.what;
        EXPECT_EQ(ShowHelp(kText, kTextLines, 0x40), 1) << c.what;
    }
}

TEST_F(Viewer, PagesOfFourLinesInSixRows) {
    EXPECT_EQ(Show(6, {kPageDown, kPageDown, kUp, kEndKey, kPageUp, kHome, kEsc}), 27);
    ExpectScreens({Page(0, 3, kMore), Page(4, 7, kMore), Page(8, 9, kEnd), Page(4, 7, kMore),
                   Page(8, 9, kEnd), Page(4, 7, kMore), Page(0, 3, kMore)});
}

TEST_F(Viewer, TwoFullPagesInSevenRows) {
    Show(7, {kDown, kEndKey, kUp, kEndKey, kOther, kEsc});
    // End after a whole last page leaves nothing to show but the end prompt;
    // any other key starts again where the pass that just ended began.
    ExpectScreens({Page(0, 4, kMore), Page(5, 9, kMore), kEnd, Page(5, 9, kMore), kEnd,
                   Page(5, 9, kMore)});
}

TEST_F(Viewer, WholeTextInOnePage) {
    Show(12, {kPageDown, kEsc});
    ExpectScreens({Page(0, 9, kMore), kEnd});
}

TEST_F(Viewer, PageUpFromTheFirstPagesGoesToTheTop) {
    Show(6, {kPageDown, kPageUp, kPageUp, kEsc});
    ExpectScreens({Page(0, 3, kMore), Page(4, 7, kMore), Page(0, 3, kMore), Page(0, 3, kMore)});
}

TEST_F(Viewer, KeysTypedAheadAreDiscardedAtAPagePrompt) {
    Fake().waiting = {224, 81, 224, 81};
    Show(6, {kEsc});
    ExpectScreens({Page(0, 3, kMore)});
    EXPECT_TRUE(Fake().waiting.empty());
}

TEST_F(Viewer, OtherKeysGoOnBelowTheTextShown) {
    Show(6, {kF12, kEsc});
    // Lines 4 to 7 take the blanked prompt's row and the rows below it; the
    // window follows the cursor down the buffer.
    ASSERT_EQ(Fake().snapshots.size(), 2u);
    EXPECT_EQ(Fake().snapshots[1], Page(3, 7, kMore));
}

// F1 reads as 0 and then 59; the 0 counts as another key. The end prompt
// takes the waiting 59 as its key and starts the pass again from line 0; a
// page prompt first discards it, and waits.
TEST_F(Viewer, TheCodeAfterAZeroPrefix) {
    struct Case {
        std::vector<std::vector<int>> keys;
        std::vector<std::string> screens;
    };
    const Case cases[] = {
        {{kPageDown, kF1, kEsc}, {Page(0, 3, kMore), Page(4, 7, kMore), Page(0, 3, kMore)}},
        {{kF1, kEsc}, {Page(0, 3, kMore), Page(3, 7, kMore)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        ResetFake();
        Show(6, c.keys);
        ExpectScreens(c.screens);
    }
}

TEST_F(Viewer, WindowHeightIsReadAgainBeforeEachLine) {
    Fake().windowRows = 6;
    Fake().script.push_back({kPageDown, 8});
    Fake().script.push_back({kEsc, 0});
    PageText(kText, kTextLines, 0x40);
    ExpectScreens({Page(0, 3, kMore), Page(4, 5, kMore)});  // pages of six lines now
}

TEST_F(Viewer, ShortTextsAndTinyWindows) {
    const char* const one[] = {"only"};
    Fake().script.push_back({kEsc, 0});
    PageText(one, 1, 0x40);
    ExpectScreens({std::string("only\n") + kEnd});

    ResetFake();
    const char* const three[] = {"title", " one", " two"};
    Fake().script = {{kOther, 0}, {kEsc, 0}};
    PageText(three, 3, 0x40);
    ExpectScreens({std::string("title\n one\n two\n") + kMore,
                   std::string("title\n one\n two\n") + kEnd});

    ResetFake();
    Fake().windowRows = 2;  // pages of one line
    Fake().script = {{kOther, 0}, {kOther, 0}, {kEsc, 0}};
    PageText(three, 3, 0x40);
    ExpectScreens({std::string(" one\n") + kMore, std::string(" two\n") + kMore, kEnd});
}

TEST_F(Viewer, ColoursOfTheTitleBarAndTheEndPrompt) {
    Fake().attribute = 0x1E;
    Show(12, {kEsc});
    for (int column = 0; column < 79; ++column) {
        ASSERT_EQ(Fake().Cell(column, 0).attribute, 0x4F) << column;
    }
    EXPECT_EQ(Fake().Cell(79, 0).attribute, 0x07);
    EXPECT_EQ(Fake().Cell(1, 1).attribute, 0x07);
    EXPECT_EQ(Fake().attribute, 0x07);

    ResetFake();
    Fake().windowRows = 6;
    Fake().script = {{kEndKey, 0}, {kEsc, 0}};
    PageText(kText, kTextLines, 0x40);
    ASSERT_EQ(Fake().snapshots.size(), 2u);
    EXPECT_EQ(Fake().snapshots[1], Page(8, 9, kEnd));
    const std::vector<FakeCell>& atEnd = Fake().snapshotCells[1];
    EXPECT_EQ(atEnd[2 * 80 + 0].attribute, 0x70);
    EXPECT_EQ(atEnd[2 * 80 + 23].attribute, 0x70);
    EXPECT_EQ(atEnd[2 * 80 + 24].attribute, 0x07);
    EXPECT_EQ(Fake().WindowRow(2), "");  // Esc blanks the end prompt's row
}

TEST_F(Viewer, RedirectedOutputKeepsEveryWriteInOrder) {
    Fake().isConsole = false;
    Show(12, {kEsc});
    // Without a console the window counts as 24 rows: the whole text fits.
    std::string expected = std::string(kText[0]) + std::string(79 - 14, ' ') + "\n";
    for (int l = 1; l < kTextLines; ++l) expected += std::string(kText[l]) + "\n";
    const std::string blank(79, ' ');
    expected += std::string(kMore) + "\n" + blank + "\r" + "\r" + blank;
    EXPECT_EQ(Fake().redirected, expected);
}

TEST_F(Viewer, NoColourKeepsTheConsolesOwnColoursAndPagesAsBefore) {
    Fake().attribute = 0x1E;
    {
        const ScopedVariable noColour("NO_COLOR", "1");
        Show(6, {kPageDown, kEndKey, kEsc});
    }
    ExpectScreens({Page(0, 3, kMore), Page(4, 7, kMore), Page(8, 9, kEnd)});
    for (const std::vector<FakeCell>& screen : Fake().snapshotCells) {
        for (std::size_t cell = 0; cell < screen.size(); ++cell) {
            ASSERT_EQ(screen[cell].attribute, 0x1E) << cell;
        }
    }
    EXPECT_EQ(Fake().attribute, 0x1E);
}

TEST_F(Viewer, AnEmptyNoColourStillColours) {
    const ScopedVariable noColour("NO_COLOR", "");
    Show(12, {kEsc});
    EXPECT_EQ(Fake().Cell(0, 0).attribute, 0x4F);
}
