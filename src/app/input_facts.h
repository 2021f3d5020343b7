// What is known of a run's input before anything is decided about it,
// gathered once: from its name first, then, where its name does not refuse
// it, from the open input and its first bytes. Plain values: the plan that
// decides over them (input_plan.h) is tested as a table of them.
#pragma once

#include <cstdint>
#include <string>

#include "convert/file_data.h"
#include "convert/image_size.h"
#include "convert/image_types.h"

// What messages and the page call standard input.
constexpr char kStandardInputName[] = "(standard input)";

// What an SVG's root says of its namespace: browsers show no SVG without
// it.
enum class SvgRoot { None, Declared, Missing };

struct InputFacts {
    // From the name, before the input is opened.
    const char* path = nullptr;   // as typed
    const char* shown = nullptr;  // the path, or kStandardInputName
    bool standard = false;        // standard input
    bool nameReadable = true;     // false: no memory to take its extension
    // The page goes to standard output: no output file, no "/CLIP".
    bool pageToStandardOutput = false;
    std::string extension;        // ".jpg"; empty for none and for standard input
    const ImageType* named = nullptr;  // the type the extension names
    // Standard output writes over the input (not appending): it would take
    // the run's messages or the page over the image.
    bool standardOutputOverwrites = false;
    // The name, "/ALT:" and "/CSS:" texts as the page carries them: on a
    // terminal, where the page is read and not kept, without the control
    // characters that would act on the screen.
    std::string pageName, pageAlt, pageCssName;

    // From the open input and its first bytes: only where `looked`.
    bool looked = false;
    LoadOutcome opened;             // why it could not be opened or its head read
    std::int64_t size = 0;          // a file's, from the read position on
    bool stream = false;            // a pipe, a FIFO, a socket: its length shows at its end
    std::int64_t headCount = 0;     // bytes of the head
    bool headEnded = false;         // a stream that ended within its head
    const ImageType* bytesType = nullptr;  // the type the bytes carry
    ImageSize imageSize;
    bool gzip = false;              // a gzip stream, as an .svgz holds
    SvgRoot svgRoot = SvgRoot::None;
    // Standard output writes into the open input (checked on the open file,
    // since its name may lead elsewhere by now), and whether it appends.
    bool standardOutputIsInput = false;
    bool standardOutputAppends = false;

    // The page's texts, made once the bytes have told the type and size.
    bool textsMade = false;         // false: no memory for them
    std::int64_t largest = 0;       // the most bytes whose page fits its limit
};
