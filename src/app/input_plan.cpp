#include "app/input_plan.h"

#include <utility>

namespace {

InputPlan Refused(InputRefusal refusal, std::string type = {}) {
    InputPlan plan;
    plan.step = InputStep::Refuse;
    plan.refusal = refusal;
    plan.refusedType = std::move(type);
    return plan;
}

InputPlan Failed(LoadFailure failure, bool sayReading, unsigned long error = 0) {
    InputPlan plan;
    plan.step = InputStep::Fail;
    plan.failure = {failure, error};
    plan.sayReading = sayReading;
    return plan;
}

// Standard output opened over the input ("1<>x.jpg") would take what is
// written to it over the image before the image is read: the messages, or
// the page where it goes there.
bool StandardOutputOverInput(const InputFacts& facts, const RunSettings& settings,
                             bool* messages) {
    *messages = settings.messages;
    return facts.standardOutputOverwrites && (settings.messages || facts.pageToStandardOutput);
}

bool TypeRefusedByName(const InputFacts& facts, const RunSettings& settings) {
    return !facts.extension.empty() && !settings.force &&
           (facts.named == nullptr || !facts.named->accepted);
}

// Browsers sniff a raster image whatever its type says, but not under the
// SVG type, and not an SVG under any other: those pages show nothing. A
// data: URI carries no content encoding, so a compressed SVG (.svgz) shows
// nothing either.
unsigned NameWarnings(const InputFacts& facts) {
    const ImageType* bytes = facts.bytesType;
    const ImageType* named = facts.named;
    if (ShownOnlyUnderOwnType(named) && bytes == nullptr && facts.gzip) return kWarnCompressed;
    if (bytes == nullptr) return 0;
    if (bytes != named && (ShownOnlyUnderOwnType(bytes) || ShownOnlyUnderOwnType(named))) {
        return kWarnShowsNothing;
    }
    return named != nullptr && named != bytes ? kWarnOtherType : 0;
}

unsigned Warnings(const InputFacts& facts) {
    unsigned warnings = facts.extension.empty() ? 0 : NameWarnings(facts);
    if (IsMarkup(facts.bytesType) && facts.svgRoot == SvgRoot::Missing) {
        warnings |= kWarnNoSvgNamespace;
    }
    return warnings;
}

// "/MAX": a file's size and a stream that ended within its head are known
// now; any other stream is read whole first, up to the limit.
bool OverMost(const InputFacts& facts, const RunSettings& settings, InputPlan* plan) {
    if (settings.most < 0) return false;
    const std::int64_t known = facts.stream ? facts.headCount : facts.size;
    if (facts.stream && !facts.headEnded) {
        plan->whole = WholeRead::ForMost;
    } else if (known > settings.most) {
        plan->count = known;
        return true;
    }
    return false;
}

// Where the page goes to standard output that writes into the input: over
// it, the page would replace the image as it is read; appended to it, the
// page would be read back, so the input is read whole first.
bool PageOverInput(const InputFacts& facts, InputPlan* plan) {
    if (!facts.pageToStandardOutput || !facts.standardOutputIsInput) return false;
    if (!facts.standardOutputAppends) return true;
    if (plan->whole == WholeRead::No) plan->whole = WholeRead::ForStandardOutput;
    return false;
}

// The input is open and its head read: it converts, or its type, its
// size or "/MAX" refuses it.
InputPlan PlanLooked(const InputFacts& facts, const RunSettings& settings) {
    const bool opened = facts.opened.failure == LoadFailure::None;
    const bool accepted = facts.bytesType != nullptr && facts.bytesType->accepted;
    if (facts.extension.empty() && opened && !settings.force && !accepted) {
        return Refused(InputRefusal::UnsupportedType, PageMediaType(facts));
    }
    if (!opened) return Failed(facts.opened.failure, true, facts.opened.systemError);
    if (!facts.textsMade) return Failed(LoadFailure::NoMemory, true);
    if (!facts.stream && facts.size > facts.largest) return Failed(LoadFailure::TooLarge, true);
    InputPlan plan;
    plan.step = InputStep::Convert;
    plan.sayReading = true;
    plan.warnings = Warnings(facts);
    if (OverMost(facts, settings, &plan)) {
        plan.step = InputStep::Refuse;
        plan.refusal = InputRefusal::OverMost;
        return plan;
    }
    plan.textCandidate = settings.text && IsMarkup(facts.bytesType) && facts.svgRoot != SvgRoot::None;
    if (plan.textCandidate && plan.whole == WholeRead::No) plan.whole = WholeRead::ForText;
    if (PageOverInput(facts, &plan)) {
        plan.step = InputStep::Refuse;
        plan.refusal = InputRefusal::StandardOutputOverInput;
    }
    return plan;
}

}  // namespace

const char* PageMediaType(const InputFacts& facts) {
    if (!facts.extension.empty() || !facts.looked) return nullptr;
    return facts.bytesType != nullptr ? facts.bytesType->mediaType : kUnknownMediaType;
}

PageOptions PageOptionsFor(const InputFacts& facts, const RunSettings& settings) {
    PageOptions options;
    options.form = settings.form;
    options.mediaType = PageMediaType(facts);
    // The registered type of what the input holds: the bytes' type, else
    // the name's.
    const ImageType* registered = facts.bytesType;
    if (registered == nullptr && !facts.extension.empty()) registered = facts.named;
    options.registeredType = registered != nullptr ? registered->mediaType : nullptr;
    options.width = facts.imageSize.width;
    options.height = facts.imageSize.height;
    options.sizeInPage = settings.sizeInPage;
    options.alt = settings.alt != nullptr ? facts.pageAlt.c_str() : nullptr;
    options.cssName = settings.cssName != nullptr ? facts.pageCssName.c_str() : nullptr;
    options.standardInput = facts.standard;
    return options;
}

InputPlan PlanInput(const InputFacts& facts, const RunSettings& settings) {
    InputPlan plan;
    bool messages = false;
    if (StandardOutputOverInput(facts, settings, &messages)) {
        plan = Refused(InputRefusal::StandardOutputOverInput);
        plan.overMessages = messages;
        return plan;
    }
    if (!facts.nameReadable) return Failed(LoadFailure::NoMemory, false);
    if (TypeRefusedByName(facts, settings)) {
        return Refused(InputRefusal::UnsupportedType, facts.extension);
    }
    if (!facts.looked) {
        // A type the name gives is accepted before the input is opened.
        plan.sayReading = !facts.extension.empty();
        return plan;
    }
    return PlanLooked(facts, settings);
}
