#include "app/run_input.h"

#include <cstdio>
#include <cstring>

#include "app/input_checks.h"
#include "app/load_report.h"
#include "app/messages.h"
#include "app/shown_name.h"
#include "convert/largest_count.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

bool IsAcceptedExtension(const char* extension) {
    const ImageType* type = ImageTypeOfExtension(extension);
    return type != nullptr && type->accepted;
}

bool RefuseType(const RunSettings& settings, const char* type) {
    if (settings.messages) {
        PrintMessage(stdout, "ERROR: Unsupported image type '%s' - use /FORCE\n", type);
    }
    return false;
}

void SayReading(const RunSettings& settings, const RunInput& input) {
    if (settings.messages) {
        PrintMessage(stdout, "%s Reading: \"%s\" ...\n", PlatformProgressMark(), input.shown);
    }
}

// Says why the input gives no page; false, for the caller to return.
bool ReportFailure(const RunInput& input, const LoadOutcome& outcome) {
    ReportLoadFailure(input.shown, outcome, input.largest);
    return false;
}

// The media type the page names: the one read from the bytes, or null for
// the extension's.
const char* PageMediaType(const RunInput& input) {
    if (!input.typeFromBytes) return nullptr;
    return input.sniffed.mediaType != nullptr ? input.sniffed.mediaType : kUnknownMediaType;
}

// The registered media type of what the input holds: the bytes' type, else
// the name's.
const char* RegisteredType(const RunInput& input) {
    if (input.bytesType != nullptr) return input.bytesType->mediaType;
    if (input.typeFromBytes) return nullptr;
    const ImageType* named = ImageTypeOfExtension(GetFileExtension(input.path));
    return named != nullptr ? named->mediaType : nullptr;
}

// A page shown on a terminal or console is read there, not kept: a control
// character of its name (the file line, the alt text, a forced type) or of
// the texts the user gave ("/ALT:", "/CSS:") would act on the screen as in a
// message, so it shows as '?' there too. A page that goes to a file or a
// pipe keeps their bytes.
bool PageOnScreen(const RunSettings& settings) {
    return OutputPath(settings) == nullptr && PlatformIsTerminal(stdout);
}

void MakeShownTexts(const RunSettings& settings, RunInput* input) {
    const bool onScreen = PageOnScreen(settings);
    const auto shown = [onScreen](const char* text) {
        return onScreen ? WithoutControls(text) : std::string(text);
    };
    input->pageName = shown(input->shown);
    if (settings.alt != nullptr) input->pageAlt = shown(settings.alt);
    if (settings.cssName != nullptr) input->pageCssName = shown(settings.cssName);
}

LoadOutcome MakeNames(const RunSettings& settings, RunInput* input) {
    PageOptions options;
    options.form = settings.form;
    options.mediaType = PageMediaType(*input);
    options.registeredType = RegisteredType(*input);
    options.width = input->size.width;
    options.height = input->size.height;
    options.sizeInPage = settings.sizeInPage;
    options.alt = settings.alt != nullptr ? input->pageAlt.c_str() : nullptr;
    options.cssName = settings.cssName != nullptr ? input->pageCssName.c_str() : nullptr;
    options.standardInput = input->standard;
    if (!MakeFormNames(input->pageName.c_str(), options, &input->names)) {
        return {LoadFailure::NoMemory, 0};
    }
    input->largest = LargestPageInput(input->names, PageWidth(settings), settings.form);
    return {};
}

// Until the bytes have told the type, only the size limit of every page
// holds; the page's own limit is checked once its texts are known. `limit`
// > 0 opens a file for its first bytes alone.
LoadOutcome Open(RunInput* input, std::int32_t limit = 0) {
    const std::int64_t most = input->typeFromBytes ? kLargestCount : input->largest;
    if (input->standard) return OpenStandardInput(limit, most, &input->page);
    if (input->path[0] == '\0') return {LoadFailure::Missing, 0};
    return OpenInput(input->path, limit, most, &input->page);
}

// A file too large for any page is opened again for its first bytes: its
// type sets the limit that the refusal quotes.
LoadOutcome OpenForType(RunInput* input, bool* tooLarge) {
    const LoadOutcome whole = Open(input);
    *tooLarge = whole.failure == LoadFailure::TooLarge;
    return *tooLarge ? Open(input, static_cast<std::int32_t>(kSignatureBytes)) : whole;
}

// A file's size is checked against the page's limit once the type is known.
LoadOutcome CheckSize(const RunInput& input, bool tooLargeForAny) {
    const bool tooLarge =
        tooLargeForAny || (!input.page.stream && input.page.size > input.largest);
    return {tooLarge ? LoadFailure::TooLarge : LoadFailure::None, 0};
}

// The first bytes come before anything is written; they tell the type and
// size, and the texts are made again with the size.
LoadOutcome ReadInputHead(const RunSettings& settings, RunInput* input) {
    LoadOutcome outcome = ReadHead(&input->page, &input->head);
    if (outcome.failure != LoadFailure::None) return outcome;
    const ImageBytes bytes{input->head.bytes, input->head.count};
    input->bytesType = ImageTypeOfBytes(bytes);
    input->sniffed = SniffImageType(input->head.bytes, input->head.count);
    if (input->bytesType != nullptr) input->size = input->bytesType->readSize(bytes);
    return MakeNames(settings, input);
}

// The extension names the type, as it always has.
bool PrepareByName(const RunSettings& settings, const std::string& extension, RunInput* input) {
    if (!settings.force && !IsAcceptedExtension(extension.c_str())) {
        return RefuseType(settings, extension.c_str());
    }
    SayReading(settings, *input);
    LoadOutcome outcome = MakeNames(settings, input);
    if (outcome.failure == LoadFailure::None) outcome = Open(input);
    if (outcome.failure == LoadFailure::None) outcome = ReadInputHead(settings, input);
    if (outcome.failure == LoadFailure::None) outcome = CheckSize(*input, false);
    return outcome.failure == LoadFailure::None || ReportFailure(*input, outcome);
}

// No extension: the first bytes name the type. An input that cannot be
// opened says why, on standard error, also under /Q.
bool PrepareByBytes(const RunSettings& settings, RunInput* input) {
    input->typeFromBytes = true;
    bool tooLarge = false;
    LoadOutcome outcome = OpenForType(input, &tooLarge);
    if (outcome.failure == LoadFailure::None) {
        outcome = ReadInputHead(settings, input);
    }
    if (outcome.failure == LoadFailure::None && !settings.force && !input->sniffed.accepted) {
        return RefuseType(settings, PageMediaType(*input));
    }
    SayReading(settings, *input);
    if (outcome.failure == LoadFailure::None) outcome = CheckSize(*input, tooLarge);
    return outcome.failure == LoadFailure::None || ReportFailure(*input, outcome);
}

}  // namespace

bool PrepareInput(const RunSettings& settings, const char* path, RunInput* input) {
    input->path = path;
    input->standard = std::strcmp(path, kStandardInputArgument) == 0;
    input->shown = input->standard ? kStandardInputName : path;
    MakeShownTexts(settings, input);
    const char* extension = input->standard ? "" : GetFileExtension(path);
    if (extension == nullptr) return ReportFailure(*input, {LoadFailure::NoMemory, 0});
    const bool prepared = extension[0] == '\0' ? PrepareByBytes(settings, input)
                                            : PrepareByName(settings, extension, input);
    if (!prepared) return false;
    WarnAboutType(*input);
    return WithinMost(settings, input) && ChooseSvgText(settings, input);
}
