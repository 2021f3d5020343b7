#include "app/input_gathering.h"

#include <cstdlib>
#include <cstring>

#include "app/shown_name.h"
#include "convert/path_names.h"
#include "convert/svg_markup.h"
#include "platform/platform.h"

namespace {

// A page shown on a terminal or console is read there, not kept: a control
// character of its name (the file line, the alt text, a forced type) or of
// the texts the user gave ("/ALT:", "/CSS:") would act on the screen as in a
// message, so it shows as '?' there too. A page that goes to a file or a
// pipe keeps their bytes.
void MakeShownTexts(const RunSettings& settings, bool toFile, InputFacts* facts) {
    const bool onScreen = !toFile && PlatformIsTerminal(stdout);
    const auto shown = [onScreen](const char* text) {
        return onScreen ? WithoutControls(text) : std::string(text);
    };
    facts->pageName = shown(facts->shown);
    if (settings.alt != nullptr) facts->pageAlt = shown(settings.alt);
    if (settings.cssName != nullptr) facts->pageCssName = shown(settings.cssName);
}

// Standard output is asked about only where something goes there.
bool StandardOutputOverwrites(const RunSettings& settings, const InputFacts& facts) {
    const bool used = settings.messages || facts.pageToStandardOutput;
    return used && PlatformStandardOutputOverwrites(facts.standard ? nullptr : facts.path);
}

LoadOutcome Open(const InputFacts& facts, PageInput* page) {
    if (facts.standard) return OpenStandardInput(0, -1, page);
    if (facts.path[0] == '\0') return {LoadFailure::Missing, 0};
    return OpenInput(facts.path, 0, -1, page);
}

void ReadBytesFacts(const InputHead& head, InputFacts* facts) {
    const ImageBytes bytes{head.bytes, head.count};
    facts->headCount = static_cast<std::int64_t>(head.count);
    facts->headEnded = head.ended;
    facts->bytesType = ImageTypeOfBytes(bytes);
    if (facts->bytesType != nullptr) facts->imageSize = facts->bytesType->readSize(bytes);
    facts->gzip = bytes.Has(0, "\x1F\x8B", 2);
    std::size_t root = 0;
    if (IsMarkup(facts->bytesType) && FindSvgRoot(bytes, &root)) {
        const bool missing = ReadSvgNamespace(bytes, root) == SvgNamespace::Missing;
        facts->svgRoot = missing ? SvgRoot::Missing : SvgRoot::Declared;
    }
}

void MakeTexts(const RunSettings& settings, RunInput* input) {
    InputFacts& facts = input->facts;
    facts.textsMade =
        MakeFormNames(facts.pageName.c_str(), PageOptionsFor(facts, settings), &input->names);
    input->width = PageWidth(settings);
    if (facts.textsMade) {
        facts.largest = LargestPageInput(input->names, input->width, settings.form);
    }
}

}  // namespace

RunInput::~RunInput() {
    std::free(whole);
    CloseInput(&page);
}

void GatherInputName(const RunSettings& settings, const char* path, RunInput* input) {
    InputFacts& facts = input->facts;
    facts.path = path;
    facts.standard = std::strcmp(path, kStandardInputArgument) == 0;
    facts.shown = facts.standard ? kStandardInputName : path;
    const bool toFile = OutputPath(settings) != nullptr;
    facts.pageToStandardOutput = !toFile && !settings.clip;
    MakeShownTexts(settings, toFile, &facts);
    const char* extension = facts.standard ? "" : GetFileExtension(path);
    facts.nameReadable = extension != nullptr;
    if (extension != nullptr) facts.extension = extension;
    facts.named = ImageTypeOfExtension(facts.extension.c_str());
    facts.standardOutputOverwrites = StandardOutputOverwrites(settings, facts);
}

void GatherInputContent(const RunSettings& settings, RunInput* input) {
    InputFacts& facts = input->facts;
    facts.looked = true;
    facts.opened = Open(facts, &input->page);
    if (facts.opened.failure == LoadFailure::None) {
        facts.size = input->page.size;
        facts.stream = input->page.stream;
        facts.opened = ReadHead(&input->page, &input->head);
    }
    if (facts.opened.failure != LoadFailure::None) return;
    ReadBytesFacts(input->head, &facts);
    facts.standardOutputIsInput =
        facts.pageToStandardOutput && PlatformInputIsStandardOutput(input->page.file);
    facts.standardOutputAppends = facts.standardOutputIsInput && PlatformStandardOutputAppends();
    MakeTexts(settings, input);
}
