// What happens to an input, as a table over what was learnt of it.
#include <gtest/gtest.h>

#include <string>

#include "app/input_plan.h"

namespace {

// Every extension lookup in these tables goes through ImageTypeOfExtension, so a row's named type
// and its bytes type come from the same registry.
const ImageType* TypeNamed(const char* extension) { return ImageTypeOfExtension(extension); }

// An input known by its name only.
InputFacts Named(const char* path, const char* extension) {
    // Only the name's fields are set here; looked is left at its default, so PlanInput sees an
    // input that has not been opened until Looked marks it.
    InputFacts facts;
    facts.path = path;
    facts.shown = path;
    facts.extension = extension;
    facts.named = TypeNamed(extension);
    // The page goes to standard output by default, which is why kOverwrittenPageElsewhere and the
    // "page to a file" row must clear this flag.
    facts.pageToStandardOutput = true;
    return facts;
}

InputFacts StandardInput() {
    // Standard input is a name of "-" with an empty extension; shown is then replaced with
    // kStandardInputName, and standard is what PageOptionsFor reports back as standardInput.
    InputFacts facts = Named("-", "");
    facts.standard = true;
    facts.shown = kStandardInputName;
    return facts;
}

// Opened: a file of `size` bytes whose bytes carry the type of `bytes`
// (an extension, or "" for none).
InputFacts Looked(InputFacts facts, std::int64_t size, const char* bytes) {
    // Marks the input as opened and makes the head cover the whole file, since headCount equals
    // size, so all of a file's bytes are judged at once.
    facts.looked = true;
    facts.size = size;
    facts.headCount = size;
    // An empty `bytes` means the content matched no type, so bytesType is null rather than a
    // lookup of "". For example, Looked(bare, 500, "") leaves the input with no type at all, and
    // it is refused unless /FORCE is given.
    facts.bytesType = bytes[0] != '\0' ? TypeNamed(bytes) : nullptr;
    // Only a recognised ".svg" starts with a declared root; rows that test a missing namespace
    // overwrite svgRoot afterwards through With.
    if (facts.bytesType != nullptr && std::string(bytes) == ".svg") facts.svgRoot = SvgRoot::Declared;
    facts.textsMade = true;
    // The page's limit is fixed at 1000 bytes, so Looked(jpg, 1001, ".jpg") fails as TooLarge.
    // Wrapped in Stream, the same input passes, because its size becomes 0 and it is measured as
    // it is read.
    facts.largest = 1000;
    return facts;
}

// Turns opened facts into a stream. Size is forced to 0 whatever Looked set, headCount is what was
// read ahead, and ended says whether that head reached the end. With ended true and 101 bytes,
// /MAX of 100 is judged now; with ended false, the stream is read whole later (Whole::ForMost).
InputFacts Stream(InputFacts facts, std::int64_t head, bool ended) {
    facts.stream = true;
    facts.size = 0;
    facts.headCount = head;
    facts.headEnded = ended;
    return facts;
}

// Takes the facts by value and applies one edit, so a row can vary a shared base such as jpg
// without touching the other rows.
template <typename Change>
InputFacts With(InputFacts facts, Change change) {
    change(&facts);
    return facts;
}

RunSettings Settings(std::initializer_list<const char*> positional = {"in"}) {
    RunSettings settings;
    // Nothing bounds positionalCount here, so a caller passes no more arguments than the
    // positional array holds.
    for (const char* argument : positional) settings.positional[settings.positionalCount++] = argument;
    return settings;
}

template <typename Change>
RunSettings Given(Change change, std::initializer_list<const char*> positional = {"in"}) {
    // Works like With, but for settings: it starts from Settings(positional) and then applies the
    // one change.
    RunSettings settings = Settings(positional);
    change(&settings);
    return settings;
}

// One row of the decision table: the facts and settings given to PlanInput, and each field the
// resulting plan must show. The text in what labels any expectation that fails.
struct Row {
    const char* what;
    InputFacts facts;
    RunSettings settings;
    InputStep step;
    InputRefusal refusal;
    LoadFailure failure;
    bool sayReading;
    // Compared whole against 0 or a single kWarn constant, so a row expecting one warning also
    // proves that no other warning was raised.
    unsigned warnings;
    WholeRead whole;
};

using Step = InputStep;
using Refusal = InputRefusal;
using Failure = LoadFailure;
using Whole = WholeRead;

const auto kForce = [](RunSettings* s) { s->force = true; };
// SVG is converted only with "/FORCE".
const auto kText = [](RunSettings* s) { s->text = true; s->force = true; };
// A /MAX of 100 bytes: a known size of 100 is converted, while 101 is refused as OverMost.
const auto kMost = [](RunSettings* s) { s->most = 100; };
// With messages off, only the page can land on an overwritten input, so the refusal is still
// StandardOutputOverInput, but overMessages turns false.
const auto kQuiet = [](RunSettings* s) { s->messages = false; };
// With clip set as well and the page going elsewhere, nothing is written to standard output, so
// the input is opened despite standardOutputOverwrites.
const auto kQuietClip = [](RunSettings* s) { s->messages = false; s->clip = true; };
const auto kOverwritten = [](InputFacts* f) { f->standardOutputOverwrites = true; };
// The page goes to a file or the clipboard.
const auto kOverwrittenPageElsewhere = [](InputFacts* f) {
    f->standardOutputOverwrites = true;
    f->pageToStandardOutput = false;
};
// Standard output is the opened input itself; it is refused unless it appends, as kStdoutAppends
// adds, in which case the input is read whole first (Whole::ForStandardOutput).
const auto kStdoutIsInput = [](InputFacts* f) { f->standardOutputIsInput = true; };
const auto kStdoutAppends = [](InputFacts* f) {
    f->standardOutputIsInput = true;
    f->standardOutputAppends = true;
};

// The base facts and settings are copied into each row, so the edits made by With and Given never
// leak between rows.
std::vector<Row> Rows() {
    const InputFacts jpg = Named("a.jpg", ".jpg");
    const InputFacts svg = Named("a.svg", ".svg");
    const InputFacts png = Named("a.png", ".png");
    const InputFacts pcx = Named("a.pcx", ".pcx");
    const InputFacts bare = Named("bare", "");
    const RunSettings plain = Settings();
    // Two positionals are given, so the page has a file to go to instead of standard output.
    const RunSettings toFile = Settings({"in", "out.htm"});
    return {
        // The name alone decides what it can: an unsupported extension is
        // refused before anything is opened, and only then.
        {"a supported name is opened", jpg, plain, Step::Open, Refusal::None, Failure::None, true, 0, Whole::No},
        {"an unsupported name is refused unopened", pcx, plain, Step::Refuse, Refusal::UnsupportedType, Failure::None, false, 0, Whole::No},
        {"/FORCE opens it", pcx, Given(kForce), Step::Open, Refusal::None, Failure::None, true, 0, Whole::No},
        {"a nameless input is opened first", bare, plain, Step::Open, Refusal::None, Failure::None, false, 0, Whole::No},
        {"a name without memory for its extension", With(jpg, [](InputFacts* f) { f->nameReadable = false; }), plain,
         Step::Fail, Refusal::None, Failure::NoMemory, false, 0, Whole::No},
        // Standard output over the input takes the messages, else the page.
        {"messages over the input", With(jpg, kOverwritten), plain, Step::Refuse, Refusal::StandardOutputOverInput, Failure::None, false, 0, Whole::No},
        {"the page over the input", With(jpg, kOverwritten), Given(kQuiet), Step::Refuse, Refusal::StandardOutputOverInput, Failure::None, false, 0, Whole::No},
        {"nothing goes there", With(jpg, kOverwrittenPageElsewhere), Given(kQuietClip), Step::Open, Refusal::None, Failure::None, true, 0, Whole::No},
        {"a quiet page to a file", With(jpg, kOverwrittenPageElsewhere), Given(kQuiet, {"in", "o.htm"}), Step::Open, Refusal::None, Failure::None, true, 0, Whole::No},
        // Opened: the bytes tell what the name did not.
        {"a JPEG", Looked(jpg, 500, ".jpg"), plain, Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"no extension, unsupported bytes", Looked(bare, 500, ""), plain, Step::Refuse, Refusal::UnsupportedType, Failure::None, false, 0, Whole::No},
        {"no extension, forced", Looked(bare, 500, ""), Given(kForce), Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"no extension, a PNG", Looked(bare, 500, ".png"), plain, Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"standard input, a PNG", Looked(StandardInput(), 500, ".png"), plain, Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        // What fails once its type is accepted is said after "Reading:";
        // a nameless input that cannot be opened is never refused for a type.
        {"missing", With(Looked(jpg, 0, ""), [](InputFacts* f) { f->opened = {LoadFailure::Missing, 0}; }), plain,
         Step::Fail, Refusal::None, Failure::Missing, true, 0, Whole::No},
        {"missing, no extension", With(Looked(bare, 0, ""), [](InputFacts* f) { f->opened = {LoadFailure::Missing, 0}; }), plain,
         Step::Fail, Refusal::None, Failure::Missing, true, 0, Whole::No},
        {"no memory for its texts", With(Looked(jpg, 500, ".jpg"), [](InputFacts* f) { f->textsMade = false; }), plain,
         Step::Fail, Refusal::None, Failure::NoMemory, true, 0, Whole::No},
        {"a file past the page's limit", Looked(jpg, 1001, ".jpg"), plain, Step::Fail, Refusal::None, Failure::TooLarge, true, 0, Whole::No},
        {"a stream is measured as it comes", Stream(Looked(jpg, 1001, ".jpg"), 1001, false), plain,
         Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        // The name and the bytes disagree.
        {"a JPEG named .png", Looked(png, 500, ".jpg"), plain, Step::Convert, Refusal::None, Failure::None, true, kWarnOtherType, Whole::No},
        {"a JPEG named .svg", Looked(svg, 500, ".jpg"), Given(kForce), Step::Convert, Refusal::None, Failure::None, true, kWarnShowsNothing, Whole::No},
        {"an SVG named .png", Looked(png, 500, ".svg"), plain, Step::Convert, Refusal::None, Failure::None, true, kWarnShowsNothing, Whole::No},
        {"gzip named .svg", With(Looked(svg, 500, ""), [](InputFacts* f) { f->gzip = true; }), Given(kForce),
         Step::Convert, Refusal::None, Failure::None, true, kWarnCompressed, Whole::No},
        {"unknown bytes named .png", Looked(png, 500, ""), plain, Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"an SVG without its namespace", With(Looked(svg, 500, ".svg"), [](InputFacts* f) { f->svgRoot = SvgRoot::Missing; }), Given(kForce),
         Step::Convert, Refusal::None, Failure::None, true, kWarnNoSvgNamespace, Whole::No},
        {"a nameless SVG without it", With(Looked(bare, 500, ".svg"), [](InputFacts* f) { f->svgRoot = SvgRoot::Missing; }), Given(kForce),
         Step::Convert, Refusal::None, Failure::None, true, kWarnNoSvgNamespace, Whole::No},
        // "/MAX": known sizes are judged now, a stream once read whole.
        {"a file past /MAX", Looked(jpg, 101, ".jpg"), Given(kMost), Step::Refuse, Refusal::OverMost, Failure::None, true, 0, Whole::No},
        {"a file at /MAX", Looked(jpg, 100, ".jpg"), Given(kMost), Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"a stream ended past /MAX", Stream(Looked(jpg, 101, ".jpg"), 101, true), Given(kMost), Step::Refuse, Refusal::OverMost, Failure::None, true, 0, Whole::No},
        {"a stream not ended", Stream(Looked(jpg, 50, ".jpg"), 50, false), Given(kMost), Step::Convert, Refusal::None, Failure::None, true, 0, Whole::ForMost},
        // "/TEXT": an SVG is measured whole; a stream read for /MAX is read once.
        {"/TEXT of an SVG", Looked(svg, 500, ".svg"), Given(kText), Step::Convert, Refusal::None, Failure::None, true, 0, Whole::ForText},
        {"/TEXT of a JPEG", Looked(jpg, 500, ".jpg"), Given(kText), Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
        {"/TEXT of an SVG stream with /MAX", Stream(Looked(svg, 50, ".svg"), 50, false), Given([](RunSettings* s) { s->text = s->force = true; s->most = 100; }),
         Step::Convert, Refusal::None, Failure::None, true, 0, Whole::ForMost},
        // Standard output writes into the open input.
        {"the page over the open input", With(Looked(jpg, 500, ".jpg"), kStdoutIsInput), Given(kQuiet),
         Step::Refuse, Refusal::StandardOutputOverInput, Failure::None, true, 0, Whole::No},
        {"the page appended to the open input", With(Looked(jpg, 500, ".jpg"), kStdoutAppends), Given(kQuiet),
         Step::Convert, Refusal::None, Failure::None, true, 0, Whole::ForStandardOutput},
        {"the page to a file", With(Looked(jpg, 500, ".jpg"), [](InputFacts* f) {
             // The input is also standard output, but the page goes to the file, so nothing is
             // written over the input: the plan converts with no whole read.
             f->standardOutputIsInput = true;
             f->pageToStandardOutput = false;
         }), toFile,
         Step::Convert, Refusal::None, Failure::None, true, 0, Whole::No},
    };
}

TEST(InputPlan, EachInputItsDecision) {
    // Each field is checked on its own with the row's label, so a failing row reports every
    // decision that differs and the loop goes on to the rest.
    for (const Row& row : Rows()) {
        const InputPlan plan = PlanInput(row.facts, row.settings);
        EXPECT_EQ(plan.step, row.step) << row.what;
        EXPECT_EQ(plan.refusal, row.refusal) << row.what;
        EXPECT_EQ(plan.failure.failure, row.failure) << row.what;
        EXPECT_EQ(plan.sayReading, row.sayReading) << row.what;
        EXPECT_EQ(plan.warnings, row.warnings) << row.what;
        EXPECT_EQ(plan.whole, row.whole) << row.what;
    }
}

// What a refusal names, and what "/MAX" quotes, come with the plan.
TEST(InputPlan, ARefusalCarriesWhatItQuotes) {
    // refusedType quotes the extension when the name alone refused the input.
    EXPECT_EQ(PlanInput(Named("a.pcx", ".pcx"), Settings()).refusedType, ".pcx");
    // A nameless input whose bytes matched nothing is quoted by media type instead.
    EXPECT_EQ(PlanInput(Looked(Named("bare", ""), 5, ""), Settings()).refusedType,
              "application/octet-stream");
    InputFacts over = Looked(Named("a.jpg", ".jpg"), 101, ".jpg");
    RunSettings most = Given(kMost);
    // count carries the size that passed /MAX, 101 here, for the message.
    EXPECT_EQ(PlanInput(over, most).count, 101);
    over = With(over, kOverwritten);
    // The same overwritten input is refused either way; overMessages says whether it is the
    // messages, rather than the page, that would land on it.
    EXPECT_TRUE(PlanInput(over, Settings()).overMessages);
    EXPECT_FALSE(PlanInput(over, Given(kQuiet)).overMessages);
    // kText sets force too, since an SVG is converted only with /FORCE; textCandidate marks the
    // SVG for the /TEXT measurement.
    EXPECT_TRUE(PlanInput(Looked(Named("a.svg", ".svg"), 5, ".svg"), Given(kText)).textCandidate);
}

// The page names the type the bytes gave only where the name gave none;
// Markdown and CSS name the registered type of what it holds.
TEST(InputPlan, ThePageTextsNameTheTypeTheyShould) {
    const RunSettings settings = Settings();
    // Where the name gave a type, mediaType stays null and registeredType names the type of the
    // bytes: a.png holding JPEG bytes gives "image/jpeg".
    const PageOptions named = PageOptionsFor(Looked(Named("a.png", ".png"), 5, ".jpg"), settings);
    EXPECT_EQ(named.mediaType, nullptr);
    EXPECT_STREQ(named.registeredType, "image/jpeg");
    // When the bytes match nothing, the name's type is the one registered, here "image/png".
    const PageOptions unknown = PageOptionsFor(Looked(Named("a.png", ".png"), 5, ""), settings);
    EXPECT_STREQ(unknown.registeredType, "image/png");
    // With neither name nor bytes giving a type, the page's media type falls back to
    // "application/octet-stream" and nothing is registered.
    const PageOptions bare = PageOptionsFor(Looked(Named("bare", ""), 5, ""), settings);
    EXPECT_STREQ(bare.mediaType, "application/octet-stream");
    EXPECT_EQ(bare.registeredType, nullptr);
    // Standard input has no name to give a type, so the bytes supply the media type, here
    // "image/gif".
    const PageOptions piped = PageOptionsFor(Looked(StandardInput(), 5, ".gif"), settings);
    EXPECT_STREQ(piped.mediaType, "image/gif");
    EXPECT_TRUE(piped.standardInput);
}

}  // namespace
