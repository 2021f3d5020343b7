// The texts a form takes from the path and the options: only those its
// pieces use, each escaped and named as its row says.
#include <cstdlib>

#include "convert/form_texts.h"
#include "convert/page_writer.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

const char kImagePrefix[] = "image/";

bool HtmlName(const char* text, std::string* page) {
    char* escaped = EscapeHtml(text);
    if (escaped == nullptr) return false;
    *page = PlatformHtmlName(escaped);
    std::free(escaped);
    return true;
}

// A text escaped as the form writes it; false without memory.
bool Escape(Escaping escaping, const std::string& text, std::string* escaped) {
    switch (escaping) {
        case Escaping::Html: return HtmlName(text.c_str(), escaped);
        case Escaping::Markdown: *escaped = EscapeMarkdownText(text); return true;
        case Escaping::Css: *escaped = CssIdentifier(text); return true;
    }
    return false;
}

bool HtmlMediaType(const char* path, const char* mediaType, std::string* type) {
    if (mediaType != nullptr) return HtmlName(mediaType, type);
    if (!HtmlName(ImageTypeToken(GetImageType(path)), type)) return false;
    type->insert(0, kImagePrefix);
    return true;
}

// The type a URI names: the one read from the bytes, else "image/" and the
// extension's token, percent-encoded where a URI cannot hold it.
std::string UriMediaType(const char* path, const PageOptions& options) {
    if (options.mediaType != nullptr) return options.mediaType;
    const char* token = ImageTypeToken(GetImageType(path));
    return kImagePrefix + PercentEncodeToken(token != nullptr ? token : "");
}

bool MakeMediaType(const char* path, const PageOptions& options, TypeName name,
                   std::string* type) {
    switch (name) {
        case TypeName::Html: return HtmlMediaType(path, options.mediaType, type);
        case TypeName::Percent: *type = UriMediaType(path, options); return true;
        case TypeName::Registered:
            // Safe Markdown renderers keep a data: URI of a registered type only.
            *type = options.registeredType != nullptr ? options.registeredType
                                                      : UriMediaType(path, options);
            return true;
    }
    return false;
}

// The lead holds nothing HTML escapes, in any code page: only Markdown
// changes it (its ':').
bool MakeAltTexts(const char* path, const PageOptions& options, Escaping escaping,
                  PageNames* names) {
    if (options.alt != nullptr) names->altLead.clear();
    if (escaping == Escaping::Markdown) names->altLead = EscapeMarkdownText(names->altLead);
    return Escape(escaping, options.alt != nullptr ? options.alt : path, &names->alt);
}

std::string Decimal(std::uint32_t value) { return std::to_string(value); }

std::string MakeSize(SizeText size, const PageOptions& options) {
    if (options.width == 0 || options.height == 0) return {};
    const std::string width = Decimal(options.width), height = Decimal(options.height);
    switch (size) {
        case SizeText::AttributesWhenAsked:
            if (!options.sizeInPage) break;
            [[fallthrough]];
        case SizeText::Attributes: return " width=\"" + width + "\" height=\"" + height + "\"";
        case SizeText::Declarations: return "width: " + width + "px; height: " + height + "px; ";
        case SizeText::None: break;
    }
    return {};
}

// A class attribute splits its value at white space, so a class name that
// holds some could be carried by no element: each white space character
// becomes a '-'.
std::string OneClassToken(std::string name) {
    for (char& c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') c = '-';
    }
    return name;
}

// The form's argument, else the file's name without its extension; false
// without memory for the name.
bool ClassNameOf(const char* path, const PageOptions& options, std::string* name) {
    if (options.cssName != nullptr) {
        *name = options.cssName;
    } else if (options.standardInput) {
        *name = kDefaultCssClass;
    } else {
        const char* fileName = GetFileName(path);
        if (fileName == nullptr) return false;
        *name = fileName;
        const std::size_t dot = name->rfind('.');
        if (dot != std::string::npos && dot > 0) name->erase(dot);
    }
    return true;
}

bool MakeClass(const char* path, const PageOptions& options, Escaping escaping,
               PageNames* names) {
    std::string name;
    if (!ClassNameOf(path, options, &name)) return false;
    if (!Escape(escaping, OneClassToken(name), &names->cssClass)) return false;
    if (names->cssClass.empty()) names->cssClass = kDefaultCssClass;
    return true;
}

}  // namespace

bool MakePageNames(const char* path, PageNames* names, const char* mediaType) {
    PageOptions options;
    options.mediaType = mediaType;
    return MakeFormNames(path, options, names);
}

bool MakeFormNames(const char* path, const PageOptions& options, PageNames* names) {
    *names = PageNames{};
    const PageFormRow& row = PageFormOf(options.form);
    if (!HtmlName(GetFileName(path), &names->name)) return false;
    if (!MakeMediaType(path, options, row.type, &names->type)) return false;
    names->size = MakeSize(row.size, options);
    if (FormUses(row, Slot::Alt) && !MakeAltTexts(path, options, row.escaping, names)) {
        return false;
    }
    return !FormUses(row, Slot::CssClass) || MakeClass(path, options, row.escaping, names);
}
