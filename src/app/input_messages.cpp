/*
 * Prints what a plan decided about an input. When the plan asks for it, messages are on and it was
 * not said already, the "Reading:" line goes to standard output. Then each warning bit set in the
 * plan becomes its own line on standard error, whatever the message setting. Type warnings quote
 * the media type that the extension names.
 */
#include "app/input_messages.h"

#include <cstdio>
#include <string>

#include "app/messages.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

// The media type the page names from the input's name.
std::string NamedMediaType(const InputFacts& facts) {
    // The extension is copied because StripLeadingChar takes a writable pointer; ".jpg" becomes
    // "jpg" before its token is looked up.
    std::string extension = facts.extension;
    const char* token = ImageTypeToken(StripLeadingChar(&extension[0], '.'));
    // An extension with no token still gives "image/".
    return std::string("image/") + (token != nullptr ? token : "");
}

void Warn(const InputFacts& facts, unsigned warnings) {
    const char* shown = facts.shown;
    if (warnings & kWarnCompressed) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" is compressed (gzip), which under %s will show nothing in "
                     "browsers\n",
                     shown, NamedMediaType(facts).c_str());
    }
    // Only used under the two flags below, which NameWarnings sets only when the bytes gave a
    // type.
    const ImageType* bytes = facts.bytesType;
    if (warnings & kWarnShowsNothing) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" holds %s %s image, which under %s will show nothing in "
                     "browsers\n",
                     shown, bytes->article, bytes->name, NamedMediaType(facts).c_str());
    }
    if (warnings & kWarnOtherType) {
        PrintMessage(stderr, "WARNING: \"%s\" holds %s %s image\n", shown, bytes->article,
                     bytes->name);
    }
    if (warnings & kWarnNoSvgNamespace) {
        PrintMessage(stderr,
                     "WARNING: \"%s\" does not declare the SVG namespace "
                     "(xmlns=\"http://www.w3.org/2000/svg\") and will show nothing in browsers\n",
                     shown);
    }
}

}  // namespace

void SayInputPlan(const RunSettings& settings, const InputFacts& facts, const InputPlan& plan,
                  bool readingSaid) {
    // Under "/Q" only the warnings below are printed.
    if (plan.sayReading && !readingSaid && settings.messages) {
        PrintMessage(stdout, "%s Reading: \"%s\" ...\n", PlatformProgressMark(), facts.shown);
    }
    Warn(facts, plan.warnings);
}
