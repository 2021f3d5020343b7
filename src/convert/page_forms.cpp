/*
 * Defines the table of page forms, one row per PageForm, giving each form its switch, the pieces
 * written before and after the encoded text, and how its texts are escaped, typed, sized and
 * wrapped. A compile-time check keeps each row at its form's index, so PageFormOf can index the
 * table directly. FormUses scans a row's pieces for a slot, so callers make only the texts a form
 * writes.
 */
#include "convert/page_forms.h"

#include <initializer_list>

namespace {

const char kHead[] = "<html><head></head><body>\r\n";
const char kLabel[] = "File: ";
const char kParagraph[] = "<p>\r\n";
// The Page and Image rows share these img pieces, so both write the same element.
const char kImageBeforeAlt[] = "<img alt=\"";
const char kAfterAlt[] = "\"";
const char kBeforeSource[] = " src=\"";
const char kData[] = "data:";
const char kImageEnd[] = "\"/>";
const char kTail[] = "\r\n</body></html>\r\n";

}  // namespace

// Each row: the form, its switch and whether it takes an argument; its
// pieces before and after the encoded text; then escaping, type name, size,
// wrapping, whether its URI stands unquoted, whether it is markup.
constexpr PageFormRow kPageForms[kPageFormCount] = {
    {PageForm::Page, nullptr, false,
     {kHead, kLabel, Slot::Name, kParagraph, kImageBeforeAlt, Slot::AltLead, Slot::Alt, kAfterAlt,
      Slot::Size, kBeforeSource, kData, Slot::Type, Slot::Encoding},
     {kImageEnd, kTail},
     Escaping::Html, TypeName::Html, SizeText::AttributesWhenAsked, Wrapping::AtWidth, false, true},
    {PageForm::Image, "/IMG", false,
     {kImageBeforeAlt, Slot::AltLead, Slot::Alt, kAfterAlt, Slot::Size, kBeforeSource, kData,
      Slot::Type, Slot::Encoding},
     {kImageEnd},
     Escaping::Html, TypeName::Html, SizeText::Attributes, Wrapping::AtWidth, false, true},
    {PageForm::Uri, "/URI", false,
     {kData, Slot::Type, Slot::Encoding},
     {},
     Escaping::Html, TypeName::Percent, SizeText::None, Wrapping::WhenWidthGiven, true, false},
    {PageForm::Markdown, "/MD", false,
     {"![", Slot::AltLead, Slot::Alt, "](", Slot::AngleOpen, kData, Slot::Type, Slot::Encoding},
     {Slot::AngleClose, ")"},
     Escaping::Markdown, TypeName::Registered, SizeText::None, Wrapping::Never, false, false},
    {PageForm::Css, "/CSS", true,
     {".", Slot::CssClass, " { background-image: url(\"", kData, Slot::Type, Slot::Encoding},
     {"\"); ", Slot::Size, "}"},
     Escaping::Css, TypeName::Registered, SizeText::Declarations, Wrapping::Never, false, false},
};

namespace {

// Swapping the Uri and Markdown rows, for example, puts form 3 at index 2, returns false and fails
// the static_assert below.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kPageFormCount; ++i) {
        if (static_cast<std::size_t>(kPageForms[i].form) != i) return false;
    }
    return true;
}
static_assert(RowsInOrder(), "a form's row stands where its PageForm value says");

}  // namespace

bool FormUses(const PageFormRow& row, Slot slot) {
    for (const Piece* list : {row.opening, row.closing}) {
        // The scan ends at kMostPieces or at the first empty piece: the Uri row's empty closing
        // list stops at once, since its first piece is a default Piece.
        for (std::size_t i = 0; i < kMostPieces && !list[i].Ends(); ++i) {
            if (list[i].slot == slot) return true;
        }
    }
    return false;
}
