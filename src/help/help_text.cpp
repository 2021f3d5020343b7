/*
 * Holds the help screen's lines, one array entry per displayed line, and counts them. The paged
 * viewer draws entry 0 with DrawTitleBar as its title bar and prints every other entry as it
 * stands, followed by a newline. That first entry joins PIXSLING_NAME and PIXSLING_VERSION to the
 * literal text around them, so both must expand to string literals. An empty entry shows as a
 * blank line. PageText shows nothing at all when the first entry is null.
 */
#include "help/help_screen.h"

#include <iterator>

#include "version.h"

// The example, from its " <html>" line to its " </body></html>" line, is the
// page the tool makes of samples/bullet.jpg at the default width, one space
// in, its first image line split after 9 Base64 characters; a test keeps it
// in step with the encoder.
const char* const HelpText[] = {
    "           " PIXSLING_NAME " v" PIXSLING_VERSION " - inline HTML images - 3rd December 2019",
    "",
    " A command-line tool to generate HTML inline image data blocks",
    "",
    " Syntax: Pixsling filename [outfile] [/switches]",
    "",
    " Arguments",
    " ---------",
    " /FORCE  Force conversion of unsupported types (e.g. PCX)",
    "         For safety only commonly supported HTML images are allowed",
    " /W:N    Set Base64 block width wrap to N characters",
    " /Q      Quiet mode",
    " /URI    Write the data: URI alone, unwrapped unless /W:N is given",
    " /IMG    Write the img element alone, to paste into a page of your own",
    " /SIZE   Give the page's img element the image's width and height too",
    " /ALT:T  Use T as the alt text (/ALT: alone for a decorative image)",
    " /MD     Write a Markdown image, ![alt](data:...), never wrapped",
    " /CSS    Write a CSS rule with the image as its background (/CSS:name)",
    " /MAX:N  Write nothing when the input holds more than N bytes (or NK, NM, NG)",
    " /TEXT   Write an SVG as percent-encoded text where that is shorter",
    " /CLIP   Copy what would go to stdout to the clipboard instead",
    " -       As filename: read the image from stdin, its type from its bytes",
    "",
    " Notes",
    " -----",
    " Can convert JPG, BMP, PNG, ICO or GIF files to an inline HTML image block",
    " The block is fully-wrapped in HTML tags with an ALT tag",
    " If \"outfile\" is omitted then output is echoed to stdout.",
    " Redirect the stdout output to file using the > operator",
    "",
    " Examples",
    " --------",
    " Pixsling picture.jpg > picture.htm",
    " Pixsling picture.pcx /force > picture.htm",
    " Pixsling picture.jpg picture.htm /y",
    " Pixsling picture.pcx picture.htm /y /force",
    " Pixsling picture.pcx picture.htm /y /force /q",
    "",
    " Example",
    " -------",
    " A 10x10px blue bullet which may be extracted from the HTML wrapper",
    "",
    " <html><head></head><body>",
    " File: bullet.jpg<p>",
    " <img alt=\"Inline image: bullet.jpg\" src=\"data:image/jpg;base64,/9j/4AAQS",
    " kZJRgABAQAAAQABAAD//gB6UGl4c2xpbmcgc2FtcGxlOiBhIDEweDEwIHBpeGVs",
    " IGJsdWUgYnVsbGV0LCB0aGUgaW1hZ2Ugc2hvd24gZW5jb2RlZCBpbiB0aGUgaGVscCBzY3Jl",
    " ZW4uLi4uLi4uLi4uLi4uLi4uLi4uLi4uLi4uLi4uLi4uLi4u/9sAQwAFAwQEBAMFBAQEBQUF",
    " BgcMCAcHBwcPCwsJDBEPEhIRDxERExYcFxMUGhURERghGBodHR8fHxMXIiQiHiQcHh8e/9sA",
    " QwEFBQUHBgcOCAgOHhQRFB4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4e",
    " Hh4eHh4eHh4eHh4e/8AAEQgACgAKAwEiAAIRAQMRAf/EABUAAQEAAAAAAAAAAAAAAAAAAAAI",
    " /8QAFBABAAAAAAAAAAAAAAAAAAAAAP/EABUBAQEAAAAAAAAAAAAAAAAAAAYI/8QAFBEBAAAA",
    " AAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AmEBZY6//2Q==\"/>",
    " </body></html>",
    "",
    " Website:    https://pixsling.example.org/",
};

// std::size takes the count from the array's own bound at compile time, so adding or removing a
// line changes it with no other edit. PageText uses it as the end of its loop and in its screenful
// sums. For example, with 60 lines and 22 per screen, End starts the last screen at 60 - 60 % 22 =
// 44.
const std::int32_t kHelpLineCount = static_cast<std::int32_t>(std::size(HelpText));
