#include "app/input_checks.h"

#include <cstdlib>
#include <string>

#include "app/load_report.h"
#include "app/messages.h"
#include "convert/base64.h"
#include "convert/path_names.h"
#include "convert/svg_markup.h"
#include "platform/platform.h"

namespace {

bool IsSvg(const ImageType* type) { return type != nullptr && type->pageToken != nullptr &&
                                           std::string(type->mediaType) == "image/svg+xml"; }

// The media type the page names from the input's name.
std::string NamedMediaType(const RunInput& input) {
    const char* token = ImageTypeToken(GetImageType(input.path));
    return std::string("image/") + (token != nullptr ? token : "");
}

const char* Article(const ImageType& type) {
    const char first = type.name[0];
    return first == 'A' || first == 'S' || first == 'I' ? "an" : "a";
}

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

void SayTooLarge(const RunInput& input, std::int64_t count, std::int64_t most) {
    PrintMessage(stderr, "ERROR: Input file \"%s\" holds %lld bytes, more than the %lld of /MAX\n",
                 input.shown, static_cast<long long>(count), static_cast<long long>(most));
}

}  // namespace

namespace {

// Browsers sniff a raster image whatever its type says, but not under the
// SVG type, and not an SVG under any other: those pages show nothing. A
// data: URI carries no content encoding, so a compressed SVG (.svgz) shows
// nothing either.
void WarnAboutName(const RunInput& input) {
    const ImageType* bytes = input.bytesType;
    const ImageType* named = ImageTypeOfExtension(GetFileExtension(input.path));
    const std::string mediaType = NamedMediaType(input);
    const ImageBytes head{input.head.bytes, input.head.count};
    const bool gzip = head.Has(0, "\x1F\x8B", 2);
    if (IsSvg(named) && bytes == nullptr && gzip) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" is compressed (gzip), which under %s will show nothing in "
                     "browsers\n",
                     input.shown, mediaType.c_str());
    } else if (bytes == nullptr) {
        return;
    } else if (IsSvg(bytes) != IsSvg(named) && (IsSvg(bytes) || named != nullptr)) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" holds %s %s image, which under %s will show nothing in "
                     "browsers\n",
                     input.shown, Article(*bytes), bytes->name, mediaType.c_str());
    } else if (named != nullptr && named != bytes) {
        PrintMessage(stderr, "WARNING: \"%s\" holds %s %s image\n", input.shown, Article(*bytes),
                     bytes->name);
    }
}

}  // namespace

void WarnAboutType(const RunInput& input) {
    if (!input.typeFromBytes) WarnAboutName(input);
    std::size_t root = 0;
    const ImageBytes head{input.head.bytes, input.head.count};
    if (IsSvg(input.bytesType) && FindSvgRoot(head, &root) &&
        ReadSvgNamespace(head, root) == SvgNamespace::Missing) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" does not declare the SVG namespace "
                     "(xmlns=\"http://www.w3.org/2000/svg\") and will show nothing in browsers\n",
                     input.shown);
    }
}

bool WithinMost(const RunSettings& settings, RunInput* input) {
    const std::int64_t most = settings.most;
    if (most < 0) return true;
    PageInput& page = input->page;
    if (!page.stream) {
        if (page.size <= most) return true;
        SayTooLarge(*input, page.size, most);
        return false;
    }
    if (input->head.ended) {
        const auto count = static_cast<std::int64_t>(input->head.count);
        if (count <= most) return true;
        SayTooLarge(*input, count, most);
        return false;
    }
    // The page may not begin before the stream is known to fit.
    unsigned char* whole = nullptr;
    std::int64_t count = 0, taken = 0;
    LoadOutcome read = ReadInputWhole(&page, input->head, most, &whole, &count, &taken);
    if (read.failure == LoadFailure::None) {
        input->whole = whole;
        input->wholeCount = count;
        return true;
    }
    if (read.failure != LoadFailure::TooLarge) {
        ReportLoadFailure(input->shown, read, input->largest);
        return false;
    }
    // Past the limit: what was read is counted, and then the rest.
    count = taken;
    std::int64_t rest = 0;
    const PlatformResult counted = CountRest(&page, &rest);
    if (!counted.ok) {
        ReportLoadFailure(input->shown, {LoadFailure::ReadFailed, counted.error}, input->largest);
        return false;
    }
    SayTooLarge(*input, count + rest, most);
    return false;
}

bool ChooseSvgText(const RunSettings& settings, RunInput* input) {
    std::size_t root = 0;
    const ImageBytes head{input->head.bytes, input->head.count};
    if (!settings.text || !IsSvg(input->bytesType) || !FindSvgRoot(head, &root)) return true;
    if (input->whole == nullptr) {
        unsigned char* whole = nullptr;
        std::int64_t count = 0;
        const LoadOutcome read =
            ReadInputCopy(&input->page, input->head, input->largest, &whole, &count);
        if (read.failure != LoadFailure::None) {
            ReportLoadFailure(input->shown, read, input->largest);
            return false;
        }
        input->whole = whole;
        input->wholeCount = count;
    }
    // The URI alone may stand unquoted; every other form quotes it.
    const SvgTextMeasure measure = MeasureSvgText(
        input->whole, static_cast<std::size_t>(input->wholeCount), settings.form == PageForm::Uri);
    if (measure.length > Base64TextLength(input->wholeCount, 0)) return true;
    input->names.text = true;
    input->names.textMeasure = measure;
    input->largest = LargestPageInput(input->names, PageWidth(settings), settings.form);
    return true;
}
