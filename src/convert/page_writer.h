// The page, produced once, piece by piece, into a sink: head, file name,
// the img element's opening with the path as its alt text, media type,
// ";base64,", the Base64 text in chunks, tail. The img element alone and
// the data: URI alone are made of the same pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/file_data.h"
#include "convert/page_forms.h"
#include "convert/page_stream.h"
#include "convert/svg_text.h"

// The texts the page takes from the path, each escaped for the form: in the
// HTML forms HTML-escaped, in the bytes the platform gives names in the
// page. `type` is the whole media type.
struct PageNames {
    std::string name;
    std::string alt;
    std::string type;
    // The width and height: attributes of an img element, or a CSS rule's
    // declarations; empty when not known or not asked for.
    std::string size;
    std::string cssClass;
    // What comes before `alt` in the alt text: gone when the user gives one.
    std::string altLead = "Inline image: ";
    // An SVG written as percent-encoded text ("/TEXT") instead of Base64;
    // its measure is taken from the whole input beforehand.
    bool text = false;
    SvgTextMeasure textMeasure;
};

// How a form's texts are made.
struct PageOptions {
    PageForm form = PageForm::Page;
    // The media type read from the bytes; null for the extension's.
    const char* mediaType = nullptr;
    // The registered media type of the image's known type, which the
    // Markdown and CSS forms name (safe Markdown renderers keep no other).
    const char* registeredType = nullptr;
    std::uint32_t width = 0, height = 0;  // 0: not known
    bool sizeInPage = false;              // "/SIZE": the page's img gets them too
    const char* alt = nullptr;            // "/ALT:": the whole alt text
    const char* cssName = nullptr;        // "/CSS:": the class name
    bool standardInput = false;           // the CSS class has no file name to come from
};

// The media type is `mediaType` where one is given (read from the bytes),
// else "image/" and the extension's token.
[[nodiscard]] bool MakePageNames(const char* path, PageNames* names,
                                 const char* mediaType = nullptr);
[[nodiscard]] bool MakeFormNames(const char* path, const PageOptions& options, PageNames* names);

// The class a CSS rule gets for standard input, and for a name that leaves
// nothing to make one of.
inline constexpr char kDefaultCssClass[] = "image";

// The page's size for `count` input bytes, without its reserve: exact.
std::int64_t HtmlSize(const PageNames& names, std::int64_t count, std::int32_t width,
                      PageForm form = PageForm::Page);
// The largest input whose page fits a signed 32-bit size.
std::int64_t LargestPageInput(const PageNames& names, std::int32_t width,
                              PageForm form = PageForm::Page);

struct PageWritten {
    LoadOutcome input;        // a failed or short read of the source
    bool sinkFailed = false;  // the sink refused a write
    bool Complete() const { return input.failure == LoadFailure::None && !sinkFailed; }
};

// The input chunk the writer reads at a time, unless told otherwise: small
// enough that it and its text stay in the processor's cache.
constexpr std::size_t kPageChunk = 48 * 1024;

// Writes the page of `count` bytes from `source` (which must then end) into
// `sink`; stops at the first failure. `chunk` is how many bytes it asks the
// source for at a time (rounded to whole lines where it can).
[[nodiscard]] PageWritten WritePage(const PageNames& names, ByteSource* source, std::int64_t count,
                                    std::int32_t width, PageSink* sink,
                                    std::size_t chunk = kPageChunk, PageForm form = PageForm::Page);
// The same from a source whose length shows only at its end (a pipe): its
// bytes are encoded as they arrive, and more than `most` of them stop the
// page as TooLarge.
[[nodiscard]] PageWritten WriteStreamPage(const PageNames& names, ByteSource* source,
                                          std::int64_t most, std::int32_t width, PageSink* sink,
                                          std::size_t chunk, PageForm form);
