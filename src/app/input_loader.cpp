#include "app/input_loader.h"

#include <cstdlib>

#include "convert/base64.h"
#include "platform/platform.h"

namespace {

// Reads the rest of a stream, counting it: only a stream past "/MAX" gets
// here, so its buffer is this call's own.
PlatformResult CountRest(PageInput* page, std::int64_t* count) {
    unsigned char scratch[16 * 1024];
    for (;;) {
        std::size_t got = 0;
        const PlatformResult read = PlatformReadInput(page->file, scratch, sizeof scratch, &got);
        if (!read.ok || got == 0) return read;
        *count += static_cast<std::int64_t>(got);
    }
}

// A stream past "/MAX": what was read is counted, and then the rest.
RunFailure OverMost(const RunSettings& settings, RunInput* input, std::int64_t taken) {
    std::int64_t rest = 0;
    const PlatformResult counted = CountRest(&input->page, &rest);
    const InputFacts& facts = input->facts;
    if (!counted.ok) {
        return InputFailure(facts.shown, {LoadFailure::ReadFailed, counted.error}, facts.largest);
    }
    RunFailure failure;
    failure.kind = FailureKind::OverMost;
    failure.subject = facts.shown;
    failure.count = taken + rest;
    failure.limit = settings.most;
    return failure;
}

// "/TEXT": an SVG in UTF-8 is written as percent-encoded text, unless that
// text would be longer than its Base64. The URI alone may stand unquoted;
// every other form quotes it.
void ChooseSvgText(const RunSettings& settings, RunInput* input) {
    const SvgTextMeasure measure = MeasureSvgText(
        input->whole, static_cast<std::size_t>(input->wholeCount), PageFormOf(settings.form).bareUri);
    if (measure.length > Base64TextLength(input->wholeCount, 0)) return;
    input->names.text = true;
    input->names.textMeasure = measure;
}

}  // namespace

RunFailure ReadInputOnce(const RunSettings& settings, RunInput* input) {
    if (input->whole != nullptr) return {};
    const InputFacts& facts = input->facts;
    const bool byMost = settings.most >= 0 && settings.most <= facts.largest;
    const std::int64_t most = byMost ? settings.most : facts.largest;
    std::int64_t taken = 0;
    const LoadOutcome read =
        ReadInputCopy(&input->page, input->head, most, &input->whole, &input->wholeCount, &taken);
    if (read.failure == LoadFailure::TooLarge && byMost) return OverMost(settings, input, taken);
    return InputFailure(facts.shown, read, facts.largest);
}

RunFailure LoadInput(const RunSettings& settings, RunInput* input) {
    if (input->plan.whole == WholeRead::No) return {};
    RunFailure failure = ReadInputOnce(settings, input);
    if (!failure && input->plan.textCandidate) ChooseSvgText(settings, input);
    return failure;
}
