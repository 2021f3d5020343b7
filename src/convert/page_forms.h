// The forms a page can take, one row each: the switch that names it, the
// pieces written before and after the encoded image, how its texts are
// escaped and whether it is wrapped. The writer, the command line and the
// clipboard read the row; none of them asks which form it is.
#pragma once

#include <cstddef>

// What is written: the whole page, its img element alone, the data: URI
// alone, a Markdown image, or a CSS rule. A new form goes before Count, its
// row at the same place in kPageForms.
enum class PageForm { Page, Image, Uri, Markdown, Css, Count };
inline constexpr std::size_t kPageFormCount = static_cast<std::size_t>(PageForm::Count);

// A text that a piece takes from the image and its options (PageNames
// holds them, each escaped for the form), or Text for the piece's own.
enum class Slot : unsigned char {
    Text,
    Name,       // the file's name
    AltLead,    // "Inline image: ", gone when the user gives the alt text
    Alt,        // the path, or the alt text the user gives
    Type,       // the media type
    Encoding,   // ";base64," or, for an SVG as text, ","
    Size,       // the width and height, as the form's SizeText says
    CssClass,   // the class name: the form's argument, else made of the file's name
    AngleOpen,  // "<" and ">" around a text URI with spaces or parentheses,
    AngleClose  // which a Markdown destination holds only so; else nothing
};

// One piece of a form: a text of its own, or a slot. A list of pieces ends
// at its first empty piece, so a row lists only the pieces it has.
struct Piece {
    constexpr Piece() = default;
    constexpr Piece(const char* own) : text(own) {}
    constexpr Piece(Slot taken) : slot(taken) {}
    constexpr bool Ends() const { return slot == Slot::Text && text == nullptr; }
    const char* text = nullptr;
    Slot slot = Slot::Text;
};
// More than any form has: a row that needs more fails to compile.
inline constexpr std::size_t kMostPieces = 16;

// How the names a form writes are escaped.
enum class Escaping {
    Html,      // HTML-escaped, in the bytes PlatformHtmlName gives
    Markdown,  // UTF-8, every punctuation character backslash-escaped
    Css        // UTF-8, as a CSS identifier
};

// How the media type is named.
enum class TypeName {
    Html,        // read from the bytes, else "image/" and the extension as written, HTML-escaped
    Percent,     // the same, the extension percent-encoded where a URI cannot hold it
    Registered   // the known type's registered name, else as Percent
};

// What the Size slot holds once the image's size is known.
enum class SizeText {
    None,
    Attributes,          // width="W" height="H", always
    AttributesWhenAsked, // the same under "/SIZE" only
    Declarations         // width: Wpx; height: Hpx;
};

// The width the encoded text is wrapped at.
enum class Wrapping {
    AtWidth,         // the default width, or /W:N's
    WhenWidthGiven,  // only at /W:N's
    Never            // a line break would break the form
};

struct PageFormRow {
    PageForm form;
    // The switch that asks for it, matched whole in any case ("/URI"); null
    // for the page, which needs none. A form that takes an argument is
    // named as "/CSS:name" too, the name going to RunSettings::cssName.
    const char* switchName;
    bool takesArgument;
    Piece opening[kMostPieces];  // before the encoded text
    Piece closing[kMostPieces];  // after it
    Escaping escaping;
    TypeName type;
    SizeText size;
    Wrapping wrapping;
    // The URI may stand unquoted (in an unquoted url(), a srcset), so an
    // SVG as text encodes spaces, parentheses and quotes too.
    bool bareUri;
    // HTML markup, which the clipboard offers as HTML beside the text.
    bool markup;
};

extern const PageFormRow kPageForms[kPageFormCount];

inline const PageFormRow& PageFormOf(PageForm form) {
    return kPageForms[static_cast<std::size_t>(form)];
}

// Whether a form's names are in the bytes PlatformHtmlName gives rather
// than UTF-8: the output keeps them as they are.
inline bool FormTakesHtmlNames(PageForm form) {
    return PageFormOf(form).escaping == Escaping::Html;
}

// Whether one of the form's pieces takes the slot.
bool FormUses(const PageFormRow& row, Slot slot);
