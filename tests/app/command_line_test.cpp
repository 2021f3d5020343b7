#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Owns writable copies of the arguments, as a process's argv would be.
struct Arguments {
    explicit Arguments(std::initializer_list<const char*> list) {
        texts.push_back("pixsling");
        texts.insert(texts.end(), list.begin(), list.end());
        for (std::string& text : texts) pointers.push_back(&text[0]);
    }
    ArgumentsOutcome Read(RunSettings* settings) {
        return ReadArguments(static_cast<int>(pointers.size()), pointers.data(), settings);
    }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// The settings, and the arguments their texts point into.
struct Parsed {
    explicit Parsed(std::initializer_list<const char*> list) : arguments(list) {
        EXPECT_EQ(arguments.Read(&settings), ArgumentsOutcome::Convert);
    }
    Arguments arguments;
    RunSettings settings;
};

RunSettings ReadAll(std::initializer_list<const char*> list) { return Parsed(list).settings; }

}  // namespace

TEST(ReadArguments, WidthSwitch) {
    struct Case { const char* argument; int width; };
    const Case cases[] = {
        {"/W:40", 40}, {"/W72", 2},   {"/W:", 72},   {"/W7", 72},    {"/W:abc", 0},
        {"/W:-8", 0},  {"/Wide", 0},  {"/W:+30", 30}, {"/W:30px", 30}, {"-w:12", 12},
        {"/W: 16", 16}, {"/W:99999999999", 2147483647}, {"/W:-99999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAll({"a.jpg", c.argument}).width, c.width) << c.argument;
    EXPECT_EQ(ReadAll({"/W:10", "a.jpg", "/W:20"}).width, 20);
}

TEST(ReadArguments, SwitchesAnywhereAndInAnyCase) {
    const Parsed parsed({"/quiet", "in.jpg", "/yes", "out.htm", "/force"});
    const RunSettings& settings = parsed.settings;
    EXPECT_FALSE(settings.messages);
    EXPECT_TRUE(settings.overwrite);
    EXPECT_TRUE(settings.force);
    ASSERT_EQ(settings.positionalCount, 2);
    EXPECT_STREQ(settings.positional[0], "in.jpg");
    EXPECT_STREQ(settings.positional[1], "out.htm");
}

TEST(ReadArguments, UnknownSwitchesAreIgnored) {
    const RunSettings settings = ReadAll({"/HELP", "/FORCEX", "/X", "/", "/DEBUG", "a.jpg"});
    EXPECT_TRUE(settings.messages);
    EXPECT_FALSE(settings.force);
    EXPECT_FALSE(settings.overwrite);
    EXPECT_EQ(settings.width, 72);
    EXPECT_EQ(settings.positionalCount, 1);
}

TEST(ReadArguments, LeadingDashBecomesSlashInPlace) {
    Arguments arguments({"-q", "-Y", "a.jpg"});
    RunSettings settings;
    arguments.Read(&settings);
    EXPECT_FALSE(settings.messages);
    EXPECT_TRUE(settings.overwrite);
    EXPECT_STREQ(arguments.pointers[1], "/q");
}

#ifdef _WIN32
TEST(ReadArguments, EverySlashArgumentIsASwitch) {
    const Parsed parsed({"/tmp/pic.jpg", "a.jpg"});
    const RunSettings& settings = parsed.settings;
    ASSERT_EQ(settings.positionalCount, 1);
    EXPECT_STREQ(settings.positional[0], "a.jpg");
}
#else
TEST(ReadArguments, SlashPathsArePositional) {
    const Parsed parsed({"/tmp/pic.jpg", "//root.htm", "-a/b"});
    const RunSettings& settings = parsed.settings;
    ASSERT_EQ(settings.positionalCount, 2);
    EXPECT_STREQ(settings.positional[0], "/tmp/pic.jpg");
    EXPECT_STREQ(settings.positional[1], "//root.htm");
    EXPECT_EQ(ReadAll({"", "/q"}).positionalCount, 1);
}
#endif

TEST(ReadArguments, HelpRequestsAndTooManyParameters) {
    struct Case { std::initializer_list<const char*> list; ArgumentsOutcome outcome; };
    const Case cases[] = {
        {{"/?"}, ArgumentsOutcome::Help},
        {{"/h"}, ArgumentsOutcome::Help},
        {{"-H"}, ArgumentsOutcome::Help},
        {{"-?"}, ArgumentsOutcome::Help},
        {{"a.jpg", "/?"}, ArgumentsOutcome::Help},
        {{"a", "b", "c", "d", "e", "/?"}, ArgumentsOutcome::Help},
        {{"a", "b", "c", "d", "e", "f", "/?"}, ArgumentsOutcome::TooManyParameters},
        {{"a", "b", "c", "d", "e"}, ArgumentsOutcome::Convert},
        {{"a", "b", "c", "d", "e", "-"}, ArgumentsOutcome::Convert},
        {{"a", "b", "c", "d", "e", "-", "/?"}, ArgumentsOutcome::Help},
    };
    for (const Case& c : cases) {
        Arguments arguments(c.list);
        RunSettings settings;
        EXPECT_EQ(arguments.Read(&settings), c.outcome) << arguments.texts.size();
    }
}

TEST(ReadDecimal, SignsSpacesAndSaturation) {
    struct Case { const char* text; int value; };
    const Case cases[] = {
        {"42", 42},        {"  -7x", -7},           {"+3", 3},          {"", 0},
        {"abc", 0},        {"-", 0},                {"2147483647", 2147483647},
        {"2147483648", 2147483647},                  {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
}

// A lone "-" is standard input, in any place, beside "--" and "-y", which
// stay what they were.
TEST(ReadArguments, ALoneDashIsAPlainArgument) {
    const Parsed parsed({"-q", "-", "./-", "-y"});
    ASSERT_EQ(parsed.settings.positionalCount, 2);
    EXPECT_STREQ(parsed.settings.positional[0], "-");
    EXPECT_STREQ(parsed.settings.positional[1], "./-");
    EXPECT_FALSE(parsed.settings.messages);
    EXPECT_TRUE(parsed.settings.overwrite);
    EXPECT_EQ(ReadAll({"--", "-"}).positionalCount, 1);
}

// In the output's place a lone "-" is standard output; past it, it is
// ignored, as a lone "/" is.
TEST(ReadArguments, ALoneDashAsOutputAndBeyond) {
    // The settings point into their arguments, which must outlive the look.
    EXPECT_EQ(OutputPath(Parsed({"a.jpg", "-"}).settings), nullptr);
    EXPECT_EQ(OutputPath(Parsed({"-", "-", "/q"}).settings), nullptr);
    EXPECT_EQ(OutputPath(Parsed({"a.jpg"}).settings), nullptr);
    EXPECT_STREQ(OutputPath(Parsed({"a.jpg", "./-"}).settings), "./-");
    EXPECT_STREQ(OutputPath(Parsed({"a.jpg", "o.htm", "-"}).settings), "o.htm");
    const Parsed parsed({"a.jpg", "b", "c", "-", "d", "e", "-"});
    EXPECT_EQ(parsed.settings.positionalCount, 5);
    EXPECT_STREQ(parsed.settings.positional[3], "d");
}

// "/URI" and "/IMG" as whole words only, in either spelling; the URI alone
// is unwrapped until "/W" is given, whatever its value.
TEST(ReadArguments, FormSwitchesAndTheirWidth) {
    const struct {
        std::initializer_list<const char*> arguments;
        PageForm form;
        std::int32_t width;
    } cases[] = {
        {{"a.png"}, PageForm::Page, 72},
        {{"a.png", "/uri"}, PageForm::Uri, 0},
        {{"-URI", "a.png"}, PageForm::Uri, 0},
        {{"a.png", "/uri", "/w:72"}, PageForm::Uri, 72},
        {{"a.png", "/w:72", "/URI"}, PageForm::Uri, 72},
        // A width switch too short to hold a number is no width at all.
        {{"a.png", "/uri", "/W:"}, PageForm::Uri, 0},
        {{"a.png", "/W7", "/uri"}, PageForm::Uri, 0},
        {{"a.png", "/Img"}, PageForm::Image, 72},
        {{"a.png", "/img", "/w:8"}, PageForm::Image, 8},
        {{"a.png", "/img", "/uri"}, PageForm::Uri, 0},
        {{"a.png", "/urine", "/imgs", "/u", "/i"}, PageForm::Page, 72},
        // Markdown and CSS are never wrapped, "/W" or not.
        {{"a.png", "/md"}, PageForm::Markdown, 0},
        {{"a.png", "/MD", "/w:8"}, PageForm::Markdown, 0},
        {{"a.png", "/css"}, PageForm::Css, 0},
        {{"a.png", "/w:8", "-CSS:x"}, PageForm::Css, 0},
        {{"a.png", "/css", "/img"}, PageForm::Image, 72},
        {{"a.png", "/mdx", "/cs", "/cssx", "/m"}, PageForm::Page, 72},
    };
    for (const auto& c : cases) {
        const RunSettings settings = ReadAll(c.arguments);
        EXPECT_EQ(settings.form, c.form) << *c.arguments.begin();
        EXPECT_EQ(PageWidth(settings), c.width) << *c.arguments.begin();
    }
    EXPECT_TRUE(ReadAll({"a.png", "/uri", "/q"}).messages == false);
}

// Each form's row names its switch: whole, in any case, '-' for '/' too,
// and ahead of "/Q", "/Y" and "/W", which take any word that starts as
// theirs do; a form that takes an argument takes it after a colon, slashes
// and all, as a switch rather than a path.
TEST(ReadArguments, EachFormsSwitchSelectsItsRow) {
    for (const PageFormRow& row : kPageForms) {
        if (row.switchName == nullptr) continue;
        const std::string name = row.switchName;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string dashed = "-" + name.substr(1);
        EXPECT_EQ(ReadAll({"a.png", lower.c_str()}).form, row.form) << name;
        EXPECT_EQ(ReadAll({dashed.c_str(), "a.png"}).form, row.form) << name;
        EXPECT_EQ(ReadAll({"a.png", (name + "x").c_str()}).form, PageForm::Page) << name;
        if (!row.takesArgument) {
            EXPECT_EQ(ReadAll({"a.png", (name + ":x").c_str()}).form, PageForm::Page) << name;
            continue;
        }
        const std::string withText = lower + ":a/b";
        Parsed parsed({"a.png", withText.c_str()});
        EXPECT_EQ(parsed.settings.form, row.form) << name;
        EXPECT_STREQ(parsed.settings.cssName, "a/b") << name;
        EXPECT_EQ(parsed.settings.positionalCount, 1) << name;
        EXPECT_EQ(ReadAll({"a.png", withText.c_str(), lower.c_str()}).cssName, nullptr) << name;
    }
}

// The new switches are whole words: none takes a prefix, and none is taken
// for "/Q", "/Y" or "/W", which are matched by their first two characters.
TEST(ReadArguments, SizeAltCssNameAndMost) {
    Parsed plain({"a.png"});
    EXPECT_FALSE(plain.settings.sizeInPage);
    EXPECT_EQ(plain.settings.alt, nullptr);
    EXPECT_EQ(plain.settings.cssName, nullptr);
    EXPECT_EQ(plain.settings.most, -1);

    Parsed all({"a.png", "/Size", "/ALT:a/b \"c\"", "/css:Name", "/max:4096"});
    EXPECT_TRUE(all.settings.sizeInPage);
    EXPECT_STREQ(all.settings.alt, "a/b \"c\"");
    EXPECT_STREQ(all.settings.cssName, "Name");
    EXPECT_EQ(all.settings.most, 4096);
    EXPECT_EQ(all.settings.positionalCount, 1);
    EXPECT_TRUE(all.settings.messages);
    EXPECT_FALSE(all.settings.overwrite);
    EXPECT_EQ(all.settings.width, kDefaultWidth);

    // The texts point into the arguments, which must outlive them.
    EXPECT_STREQ(Parsed({"a.png", "/alt:"}).settings.alt, "");
    EXPECT_STREQ(Parsed({"a.png", "/ALT"}).settings.alt, "");
    EXPECT_STREQ(Parsed({"a.png", "-alt:x/y"}).settings.alt, "x/y");
    EXPECT_EQ(ReadAll({"a.png", "/css:x", "/css"}).cssName, nullptr);
    for (const char* near : {"/sizes", "/siz", "/alter", "/mds", "/ma"}) {
        const RunSettings settings = ReadAll({"a.png", near});
        EXPECT_FALSE(settings.sizeInPage) << near;
        EXPECT_EQ(settings.alt, nullptr) << near;
        EXPECT_EQ(settings.most, -1) << near;
        EXPECT_EQ(settings.form, PageForm::Page) << near;
    }
}

// A size gate never fails open: "/MAX" takes a plain count, or one with a
// K, M or G suffix, and anything else stops the run before it reads.
TEST(ReadArguments, MostIsAPlainCountOrRefused) {
    const struct {
        const char* argument;
        std::int64_t most;
    } counts[] = {
        {"/max:0", 0},         {"/MAX:4096", 4096},          {"/max:1k", 1024},
        {"/max:2M", 2097152},  {"/max:1g", 1073741824},      {"/max:99999999999", 2147483647},
        {"/max:3G", 2147483647}, {"/max:0012", 12},
    };
    for (const auto& c : counts) EXPECT_EQ(ReadAll({"a.png", c.argument}).most, c.most) << c.argument;
    for (const char* bad : {"/max:", "/max:x", "/max:-1", "/max:+100", "/max: 100", "/max:1e6",
                            "/max:1.5", "/max:1kb", "/max:1 ", "/max:k", "/max", "-max:-5",
                            "/max=100", "/max100", "/maximum", "-MAX"}) {
        Arguments arguments({"a.png", bad, "out.htm"});
        RunSettings settings;
        EXPECT_EQ(arguments.Read(&settings), ArgumentsOutcome::BadValue) << bad;
        EXPECT_NE(settings.badSwitch, nullptr) << bad;
    }
}
