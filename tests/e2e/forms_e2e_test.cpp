// Every form the program writes, from a named file and from a pipe, to the
// exact byte: the img element with the image's size, the page with /SIZE,
// /ALT, Markdown, CSS; the warnings and the /MAX gate. Built for the POSIX
// program and for Pixsling.exe under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reference_page.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

// An SVG of 24 by 16 pixels, and one that browsers will not show.
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16px\"><rect width=\"4\" "
    "height=\"4\"/></svg>\n";
const std::string kSvgWithoutNamespace = "<svg width=\"24\" height=\"16\"/>";

enum class From { File, Pipe };

class Forms : public ::testing::Test {
protected:
    void SetUp() override { dir.Write("b.jpg", Sample()); }

    // The program on `input` in the test's folder, read by name or through
    // a pipe as standard input ("-").
    ProcessResult Run(From from, const std::string& input, std::vector<std::string> arguments) {
        if (from == From::File) {
            arguments.insert(arguments.begin(), input);
            return RunProcess(ToolCommand(arguments), dir.path());
        }
        std::string line = "cat '" + input + "' |";
        arguments.insert(arguments.begin(), "-");
        for (const std::string& word : ToolCommand(arguments)) line += " '" + word + "'";
        return RunProcess({"/bin/sh", "-c", line}, dir.path());
    }
    static std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }

    TempDir dir;
};

std::string Unwrapped(const std::string& bytes) { return ReferenceBase64(bytes, 0, ""); }
std::string Wrapped(const std::string& bytes) { return ReferenceBase64(bytes, 72, "\r\n"); }


}  // namespace

// Each form × file and pipe. A file keeps the type its name gives in the
// HTML forms ("jpg"); Markdown and CSS name the registered type.
TEST_F(Forms, EachFormFromAFileAndFromAPipe) {
    const std::string jpeg = Sample();
    struct Case {
        From from;
        std::vector<std::string> arguments;
        std::string expected;
    };
    const std::string b64 = Unwrapped(jpeg);
    const Case cases[] = {
        {From::File, {"/IMG", "/Q"},
         "<img alt=\"Inline image: b.jpg\" width=\"10\" height=\"10\" src=\"data:image/jpg;base64," +
             Wrapped(jpeg) + "\"/>"},
        {From::Pipe, {"/IMG", "/Q"},
         "<img alt=\"Inline image: (standard input)\" width=\"10\" height=\"10\" "
         "src=\"data:image/jpeg;base64," + Wrapped(jpeg) + "\"/>"},
        {From::File, {"/Q", "/SIZE"},
         "<html><head></head><body>\r\nFile: b.jpg<p>\r\n<img alt=\"Inline image: b.jpg\" "
         "width=\"10\" height=\"10\" src=\"data:image/jpg;base64," + Wrapped(jpeg) +
             "\"/>\r\n</body></html>\r\n"},
        {From::Pipe, {"/Q", "/ALT:A \"blue\" <dot> & more"},
         "<html><head></head><body>\r\nFile: (standard input)<p>\r\n<img alt=\"A &quot;blue&quot; "
         "&lt;dot&gt; &amp; more\" src=\"data:image/jpeg;base64," + Wrapped(jpeg) +
             "\"/>\r\n</body></html>\r\n"},
        {From::File, {"/IMG", "/Q", "/ALT:"},
         "<img alt=\"\" width=\"10\" height=\"10\" src=\"data:image/jpg;base64," + Wrapped(jpeg) +
             "\"/>"},
        {From::File, {"/MD", "/Q", "/W:8"},
         "![Inline image\\: b\\.jpg](data:image/jpeg;base64," + b64 + ")"},
        {From::Pipe, {"/MD", "/Q"},
         "![Inline image\\: \\(standard input\\)](data:image/jpeg;base64," + b64 + ")"},
        {From::File, {"/MD", "/Q", "/ALT:[a] *b*"},
         "![\\[a\\] \\*b\\*](data:image/jpeg;base64," + b64 + ")"},
        {From::File, {"/CSS", "/Q", "/W:8"},
         ".b { background-image: url(\"data:image/jpeg;base64," + b64 +
             "\"); width: 10px; height: 10px; }"},
        {From::Pipe, {"/CSS", "/Q"},
         ".image { background-image: url(\"data:image/jpeg;base64," + b64 +
             "\"); width: 10px; height: 10px; }"},
        {From::Pipe, {"/CSS:2 dots", "/Q"},
         ".\\32 -dots { background-image: url(\"data:image/jpeg;base64," + b64 +
             "\"); width: 10px; height: 10px; }"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Run(c.from, "b.jpg", c.arguments);
        const std::string what = c.arguments[0] + (c.from == From::File ? " file" : " pipe");
        EXPECT_EQ(run.out, Stdout(c.expected + "\n")) << what;
        EXPECT_EQ(run.err, "") << what;
        EXPECT_EQ(run.exitCode, 1) << what;
    }
}

// To a file, each form ends with CR LF, as the page does.
TEST_F(Forms, ToAFile) {
    const ProcessResult run = Run(From::File, "b.jpg", {"b.css", "/CSS", "/Q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "b.css"), ".b { background-image: url(\"data:image/jpeg;base64," +
                                               Unwrapped(Sample()) +
                                               "\"); width: 10px; height: 10px; }\r\n");
}

// An SVG's size from its width and height; the CSS rule of a file whose
// name holds a space has a class an element can carry ("my-photo").
TEST_F(Forms, SvgSizeAndClassNames) {
    dir.Write("dot.svg", kSvg);
    dir.Write("my photo.svg", kSvg);
    const ProcessResult svg = Run(From::Pipe, "dot.svg", {"/IMG", "/Q", "/FORCE"});
    EXPECT_EQ(svg.out, Stdout("<img alt=\"Inline image: (standard input)\" width=\"24\" height=\"16\" "
                              "src=\"data:image/svg+xml;base64," + Wrapped(kSvg) + "\"/>\n"));
    const ProcessResult css = Run(From::File, "my photo.svg", {"/CSS", "/Q", "/FORCE"});
    EXPECT_EQ(css.out, Stdout(".my-photo { background-image: url(\"data:image/svg+xml;base64," +
                              Unwrapped(kSvg) + "\"); width: 24px; height: 16px; }\n"));
}

// Warnings go to standard error, under /Q too, and change nothing else.
TEST_F(Forms, WarningsWhenTheNameLiesOrAnSvgWillNotShow) {
    dir.Write("photo.png", Sample());
    dir.Write("photo.svg", Sample());
    // The first bytes of a gzip stream: what an .svgz file holds.
    dir.Write("zipped.svg", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                                "compressed text");
    dir.Write("drawing.png", kSvg);
    dir.Write("bare.svg", kSvgWithoutNamespace);
    dir.Write("entity.svg", "<!DOCTYPE svg [ <!ENTITY ns \"http://www.w3.org/2000/svg\"> ]>\n"
                            "<svg xmlns=\"&ns;\" width=\"4\" height=\"4\"/>");
    struct Case {
        const char* input;
        std::vector<std::string> arguments;
        std::string warning;
    } cases[] = {
        {"photo.png", {"/Q", "/URI"}, "WARNING: \"photo.png\" holds a JPEG image\n"},
        {"drawing.png", {"/URI"},
         "WARNING: \"drawing.png\" holds an SVG image, which under image/png will show nothing in "
         "browsers\n"},
        {"bare.svg", {"/Q", "/URI", "/FORCE"},
         "WARNING: \"bare.svg\" does not declare the SVG namespace "
         "(xmlns=\"http://www.w3.org/2000/svg\") and will show nothing in browsers\n"},
        {"b.jpg", {"/Q", "/URI"}, ""},
        // Under the SVG type a raster image shows nothing, and so does a
        // compressed SVG, which a data: URI cannot mark as compressed.
        {"photo.svg", {"/Q", "/URI", "/FORCE"},
         "WARNING: \"photo.svg\" holds a JPEG image, which under image/svg+xml will show nothing "
         "in browsers\n"},
        {"zipped.svg", {"/Q", "/URI", "/FORCE"},
         "WARNING: \"zipped.svg\" is compressed (gzip), which under image/svg+xml will show "
         "nothing in browsers\n"},
        // A namespace given by an entity of the doctype is not judged.
        {"entity.svg", {"/Q", "/URI", "/FORCE"}, ""},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Run(From::File, c.input, c.arguments);
        EXPECT_EQ(run.err, Stdout(c.warning)) << c.input;  // standard error is in text mode too
        EXPECT_EQ(run.exitCode, 1) << c.input;
        EXPECT_NE(run.out.find("data:image/"), std::string::npos) << c.input;
    }
    // Whatever gave the type: the bytes of standard input, or of a name
    // without an extension.
    dir.Write("bare", kSvgWithoutNamespace);
    for (const From from : {From::Pipe, From::File}) {
        const std::string shown = from == From::Pipe ? "(standard input)" : "bare";
        const ProcessResult run = Run(from, "bare", {"/Q", "/URI", "/FORCE"});
        EXPECT_EQ(run.err, Stdout("WARNING: \"" + shown + "\" does not declare the SVG namespace "
                                  "(xmlns=\"http://www.w3.org/2000/svg\") and will show nothing in "
                                  "browsers\n")) << shown;
        EXPECT_EQ(run.out, Stdout("data:image/svg+xml;base64," + Unwrapped(kSvgWithoutNamespace) + "\n"))
            << shown;
    }
}

// A class from a name with more than one dot keeps all but the last part,
// its dots escaped; "/CSS:-" escapes the lone "-" that is no identifier.
// Markdown's alt text carries control characters, line breaks among them,
// as character references. (browser_test and markdown_renderers.sh read
// them back in Chromium and cmark.)
TEST_F(Forms, ClassNamesAndControlCharactersInAltText) {
    dir.Write("logo.v2.jpg", Sample());
    const std::string b64 = Unwrapped(Sample());
    const std::string rule = " { background-image: url(\"data:image/jpeg;base64," + b64 +
                             "\"); width: 10px; height: 10px; }";
    struct Case {
        const char* input;
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {"logo.v2.jpg", {"/CSS", "/Q"}, ".logo\\.v2" + rule},
        {"b.jpg", {"/CSS:-", "/Q"}, ".\\-" + rule},
        {"b.jpg", {"/MD", "/Q", "/ALT:two\nlines\r\tand\x7F"},
         "![two&#10;lines&#13;&#9;and&#127;](data:image/jpeg;base64," + b64 + ")"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Run(From::File, c.input, c.arguments);
        EXPECT_EQ(run.out, Stdout(c.expected + "\n")) << c.input << " " << c.arguments[0];
        EXPECT_EQ(run.exitCode, 1) << c.input << " " << c.arguments[0];
    }
}

// "/MAX:n": more than n bytes write nothing, exit 2 and say both sizes;
// n bytes exactly pass. A pipe is measured before its page begins.
TEST_F(Forms, MostBytes) {
    const std::string size = std::to_string(Sample().size());
    const std::string less = std::to_string(Sample().size() - 1);
    for (const From from : {From::File, From::Pipe}) {
        const ProcessResult refused = Run(from, "b.jpg", {"/Q", "/MAX:" + less});
        const std::string shown = from == From::File ? "b.jpg" : "(standard input)";
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, Stdout("ERROR: Input file \"" + shown + "\" holds " + size +
                                      " bytes, more than the " + less + " of /MAX\n"));
        EXPECT_EQ(refused.exitCode, 2);
        const ProcessResult passed = Run(from, "b.jpg", {"/Q", "/URI", "/MAX:" + size});
        EXPECT_EQ(passed.out, Stdout("data:image/" + std::string(from == From::File ? "jpg" : "jpeg") +
                                     ";base64," + Unwrapped(Sample()) + "\n"));
        EXPECT_EQ(passed.exitCode, 1);
    }
    const ProcessResult toFile = Run(From::File, "b.jpg", {"out.htm", "/Q", "/MAX:" + less});
    EXPECT_EQ(toFile.exitCode, 2);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"b.jpg"});
}

// A pipe larger than the first bytes read, and larger than the limit.
TEST_F(Forms, MostBytesOfALongPipe) {
    std::string big = Sample();
    big.resize(300000, 'x');
    dir.Write("big.jpg", big);
    const ProcessResult refused = Run(From::Pipe, "big.jpg", {"/Q", "/MAX:200000"});
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, Stdout("ERROR: Input file \"(standard input)\" holds 300000 bytes, more "
                                  "than the 200000 of /MAX\n"));
    EXPECT_EQ(refused.exitCode, 2);
    const ProcessResult passed = Run(From::Pipe, "big.jpg", {"/Q", "/URI", "/MAX:300000"});
    EXPECT_EQ(passed.out, Stdout("data:image/jpeg;base64," + Unwrapped(big) + "\n"));
}

// "/TEXT": an SVG as percent-encoded text in every form, where only what
// the URL parser, HTML, CSS and Markdown need is encoded; spaces stay but
// for those at the very end; never wrapped. Markdown takes the "<...>" destination for a
// text with spaces. An SVG whose text would be longer keeps its Base64.
TEST_F(Forms, SvgAsText) {
    const std::string path = "<path d='M 0 0 L 8 8 L 0 8 Z M 1 1 L 7 7 L 1 7 Z'/>";
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>\r\n" + path +
                            "<!-- 100% #1 & \"2\" \\ \xD0\x96 (a) -->\t" + path + "</svg> ";
    const std::string text =
        "%3Csvg xmlns='http://www.w3.org/2000/svg' width='8' height='8'%3E%0D%0A%3Cpath d='M 0 0 L "
        "8 8 L 0 8 Z M 1 1 L 7 7 L 1 7 Z'/%3E%3C!-- 100%25 %231 %26 %222%22 %5C %D0%96 (a) --%3E%09%3Cpath "
        "d='M 0 0 L 8 8 L 0 8 Z M 1 1 L 7 7 L 1 7 Z'/%3E%3C/svg%3E%20";
    dir.Write("t.svg", svg);
    struct Case {
        From from;
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        // The URI alone may stand unquoted (a url(), a srcset), where
        // spaces, parentheses and single quotes are encoded too: for this
        // SVG that is longer than its Base64.
        {From::File, {"/URI"}, "data:image/svg+xml;base64," + Unwrapped(svg)},
        // Never wrapped: a line break inside a word or an escape would
        // break the SVG in Chromium.
        {From::File, {"/IMG", "/W:16"},
         "<img alt=\"Inline image: t.svg\" width=\"8\" height=\"8\" src=\"data:image/svg+xml," +
             text + "\"/>"},
        {From::File, {"/MD"}, "![Inline image\\: t\\.svg](<data:image/svg+xml," + text + ">)"},
        {From::Pipe, {"/CSS"},
         ".image { background-image: url(\"data:image/svg+xml," + text +
             "\"); width: 8px; height: 8px; }"},
    };
    for (Case& c : cases) {
        c.arguments.insert(c.arguments.end(), {"/TEXT", "/FORCE", "/Q"});
        const ProcessResult run = Run(c.from, "t.svg", c.arguments);
        EXPECT_EQ(run.out, Stdout(c.expected + "\n")) << c.arguments[0];
        EXPECT_EQ(run.exitCode, 1) << c.arguments[0];
    }
    const std::string lines = "M0,0L8,8L0,8ZM1,1L7,7L1,7ZM2,2L6,6L2,6ZM3,3L5,5L3,5Z";
    dir.Write("b.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><path d='" +
                           lines + lines + "'/><!-- (a) --></svg> ");
    for (const From from : {From::File, From::Pipe}) {
        const ProcessResult bare = Run(from, "b.svg", {"/URI", "/TEXT", "/FORCE", "/Q"});
        EXPECT_EQ(bare.out, Stdout("data:image/svg+xml,%3Csvg%20xmlns=%27http://www.w3.org/2000/svg%27"
                                   "%20width=%278%27%20height=%278%27%3E%3Cpath%20d=%27" + lines +
                                   lines + "%27/%3E%3C!--%20%28a%29%20--%3E%3C/svg%3E%20\n"));
    }
    // Every character encoded: three bytes each, longer than Base64.
    const std::string dense = "<svg xmlns=\"http://www.w3.org/2000/svg\">\xD0\x96\xD0\x96\xD0\x96</svg>";
    dir.Write("dense.svg", dense);
    const ProcessResult base64 = Run(From::File, "dense.svg", {"/URI", "/TEXT", "/FORCE", "/Q"});
    EXPECT_EQ(base64.out, Stdout("data:image/svg+xml;base64," + Unwrapped(dense) + "\n"));
    // Other types keep their Base64.
    const ProcessResult jpeg = Run(From::File, "b.jpg", {"/URI", "/TEXT", "/Q"});
    EXPECT_EQ(jpeg.out, Stdout("data:image/jpg;base64," + Unwrapped(Sample()) + "\n"));
}

// A type token from a name goes into a URI percent-encoded, never with
// HTML's escapes ("&amp;", "&#1046;"), which a stylesheet would take as
// they are; the HTML forms keep HTML's.
TEST_F(Forms, TypeTokensInAUriArePercentEncoded) {
    dir.Write("x.p&g", Sample());
    dir.Write("x.\xD0\x96pg", Sample());
    const ProcessResult amp = Run(From::File, "x.p&g", {"/URI", "/FORCE", "/Q"});
    EXPECT_EQ(amp.out, Stdout("data:image/p%26g;base64," + Unwrapped(Sample()) + "\n"));
    const ProcessResult cyrillic = Run(From::File, "x.\xD0\x96pg", {"/URI", "/FORCE", "/Q"});
    EXPECT_EQ(cyrillic.out, Stdout("data:image/%D0%96pg;base64," + Unwrapped(Sample()) + "\n"));
    // CSS names the registered type of what the bytes hold.
    const ProcessResult css = Run(From::File, "x.p&g", {"/CSS", "/FORCE", "/Q"});
    EXPECT_EQ(css.out, Stdout(".x { background-image: url(\"data:image/jpeg;base64," +
                              Unwrapped(Sample()) + "\"); width: 10px; height: 10px; }\n"));
    const ProcessResult element = Run(From::File, "x.p&g", {"/IMG", "/FORCE", "/Q"});
    EXPECT_NE(element.out.find("src=\"data:image/p&amp;g;base64,"), std::string::npos) << element.out;
}

// An SVG read whole for "/TEXT" can still be replaced by its own page: the
// input is closed before the page takes its place (Windows keeps an open
// file in place).
TEST_F(Forms, TextOntoItsOwnFile) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                            "<path d='M 0 0 L 8 8 L 0 8 Z M 1 1 L 7 7 L 1 7 Z'/></svg>";
    dir.Write("self.svg", svg);
    const ProcessResult run = Run(From::File, "self.svg", {"self.svg", "/Y", "/TEXT", "/FORCE", "/Q"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "self.svg"),
              "<html><head></head><body>\r\nFile: self.svg<p>\r\n<img alt=\"Inline image: self.svg\" "
              "src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='8' "
              "height='8'%3E%3Cpath d='M 0 0 L 8 8 L 0 8 Z M 1 1 L 7 7 L 1 7 Z'/%3E%3C/svg%3E\"/>"
              "\r\n</body></html>\r\n\r\n");
}

// A long alt text fills much of the output's buffer before the Base64
// starts: a short image's text is then written in place after it where it
// fits, and through a block of its own where it does not, to standard
// output and to a file alike. (The sanitized tree and the valgrind test run
// the same cases, where a write past the buffer would show.)
TEST_F(Forms, ALongAltTextBeforeAShortImage) {
    for (const std::size_t altLength : {6000, 12000}) {
        for (const std::size_t imageLength : {2000, 8000}) {
            std::string image = Sample();
            image.resize(imageLength, 'x');
            dir.Write("s.jpg", image);
            const std::string alt(altLength, 'a');
            const std::string page = "<html><head></head><body>\r\nFile: s.jpg<p>\r\n<img alt=\"" +
                                     alt + "\" src=\"data:image/jpg;base64," + Wrapped(image) +
                                     "\"/>\r\n</body></html>\r\n";
            const std::string what = std::to_string(altLength) + " + " + std::to_string(imageLength);
            const ProcessResult out = Run(From::File, "s.jpg", {"/Q", "/ALT:" + alt});
            EXPECT_EQ(out.out, Stdout(page + "\n")) << what;
            EXPECT_EQ(out.exitCode, 1) << what;
            const ProcessResult file = Run(From::File, "s.jpg", {"s.htm", "/Y", "/Q", "/ALT:" + alt});
            EXPECT_EQ(ReadFileBytes(dir / "s.htm"), page + "\r\n") << what;
            EXPECT_EQ(file.exitCode, 1) << what;
        }
    }
}
