// The pages the tool writes, opened in headless Chromium: each image shows
// at its natural size with its own colours (red over blue), and a page whose
// data: URI is damaged does not. So does the URI alone ("/URI") as a
// stylesheet's `background: url(...)`, the img element alone ("/IMG")
// in a page of the test's own, whose width and height are the natural
// ones, and the CSS rule ("/CSS"), whose box is the image's size. Every page goes into one wrapper page as an
// iframe, so that one browser run checks them all. Built twice: for the POSIX
// program, and for Pixsling.exe under Wine (PIXSLING_UNDER_WINE), whose
// standard output turns the page's CR LF into CR CR LF.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef PIXSLING_UNDER_WINE
#include "support/odd_images.h"
#endif
#include "support/reference_page.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

struct Fixture {
    const char* type;  // the extension
    int width;
    int height;
    bool needsForce;
};

const Fixture kFixtures[] = {
    {"bmp", 9, 7, false},   {"gif", 11, 5, false},  {"jpg", 12, 8, false},
    {"jpeg", 14, 6, false}, {"png", 7, 13, false},  {"ico", 10, 12, false},
    {"webp", 15, 9, true},  {"svg", 17, 11, true},
};
const int kWidths[] = {0, 4, 72};
enum class Target { File, StandardOutput };
const Target kTargets[] = {Target::File, Target::StandardOutput};

// Each iframe's image: "loaded W H R,G,B,A R,G,B,A" with the colours of its
// top left and bottom right pixels, or what went wrong.
const char kCheckScript[] = R"(<script>
function pixel(context, x, y) {
  return Array.from(context.getImageData(x, y, 1, 1).data).join(",");
}
function report(frame) {
  const doc = frame.contentDocument;
  if (!doc) return "no-document";
  if (doc.images.length !== 1) return "images " + doc.images.length;
  const image = doc.images[0];
  if (!image.complete || image.naturalWidth === 0) return "broken";
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  // The size the element says it has, and the box a CSS rule sized.
  const box = doc.querySelector("div");
  return "loaded " + image.naturalWidth + " " + image.naturalHeight + " " +
         pixel(context, 0, 0) + " " + pixel(context, canvas.width - 1, canvas.height - 1) +
         " attributes " + image.getAttribute("width") + " " + image.getAttribute("height") +
         " box " + (box ? box.offsetWidth + " " + box.offsetHeight : "none");
}
window.addEventListener("load", () => {
  const lines = [];
  for (const frame of document.querySelectorAll("iframe")) {
    lines.push(frame.getAttribute("src") + " " + report(frame));
  }
  document.getElementById("result").textContent = lines.join("\n");
});
</script>)";

// The box's background, taken from its computed style, as an img element of
// its own: an image the stylesheet could not give shows as none.
const char kBackgroundAsImage[] = R"html(<script>
const background = getComputedStyle(document.querySelector("div")).backgroundImage;
const url = /^url\("(.*)"\)$/s.exec(background);
if (url) {
  const image = document.createElement("img");
  image.src = url[1];
  document.body.append(image);
}
</script>
)html";

// A page whose only image is the one a stylesheet names for a box's
// background: the script after the link runs once the stylesheet is in,
// and makes that URL an img element, whose load holds the page's load
// event and so the wrapper's report. A declaration the stylesheet could not
// read leaves no background and no image.
const char kStylesheetPage[] = R"html(<!DOCTYPE html>
<html><head><link rel="stylesheet" href="%CSS%"></head><body>
<div class="icon"></div>
%SCRIPT%</body></html>
)html";

std::string PageWithScript(const char* page) {
    std::string html = page;
    return html.replace(html.find("%SCRIPT%"), 8, kBackgroundAsImage);
}

enum class Form { Stylesheet, Element, Rule };
const Form kForms[] = {Form::Stylesheet, Form::Element, Form::Rule};

// A page whose style is the rule "/CSS" wrote, for a box of that class:
// the rule alone gives the box its size. Its background becomes an img
// element as in the stylesheet page.
const char kRulePage[] = R"html(<!DOCTYPE html>
<html><head><style>
%RULE%
</style></head><body>
<div class="red-blue"></div>
%SCRIPT%</body></html>
)html";

std::string PageName(const Fixture& fixture, int width, Target target) {
    return std::string(fixture.type) + "-w" + std::to_string(width) +
           (target == Target::File ? "-file" : "-stdout") + ".htm";
}

// Writes one page with the tool; false, with the reason added, on failure.
bool WritePage(const TempDir& dir, const Fixture& fixture, int width, Target target,
               std::string* failures) {
    const std::string page = PageName(fixture, width, target);
    std::vector<std::string> command = ToolCommand();
    command.push_back(std::string("red-blue.") + fixture.type);
    if (target == Target::File) command.push_back(page);
    command.push_back("/W:" + std::to_string(width));
    if (fixture.needsForce) command.push_back("/FORCE");
    if (target == Target::StandardOutput) command.push_back("/Q");
    const ProcessResult run = RunProcess(command, dir.path());
    if (target == Target::StandardOutput) dir.Write(page, run.out);
    if (run.exitCode == 1 && !ReadFileBytes(dir / page).empty()) return true;
    *failures += page + ": exit code " + std::to_string(run.exitCode) + "\n";
    return false;
}

std::string FormPageName(const Fixture& fixture, Form form, Target target) {
    const char* kind = form == Form::Stylesheet ? "css-" : form == Form::Element ? "img-" : "rule-";
    return std::string(kind) + fixture.type +
           (target == Target::File ? "-file" : "-stdout") + ".htm";
}

// What the tool writes for red-blue.<type> with `switches`, to a file or to
// standard output; empty, with the reason added, on failure.
std::string RunForm(const TempDir& dir, const Fixture& fixture, std::vector<std::string> switches,
                    Target target, const std::string& output, std::string* failures) {
    std::vector<std::string> command = ToolCommand({std::string("red-blue.") + fixture.type});
    if (target == Target::File) command.push_back(output);
    switches.push_back("/Q");
    if (fixture.needsForce) switches.push_back("/FORCE");
    command.insert(command.end(), switches.begin(), switches.end());
    const ProcessResult run = RunProcess(command, dir.path());
    const std::string text = target == Target::File ? ReadFileBytes(dir / output) : run.out;
    if (run.exitCode == 1 && !text.empty()) return text;
    *failures += output + ": exit code " + std::to_string(run.exitCode) + "\n";
    return "";
}

// The URI as a shell's $(...) hands it on, without its line end.
std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A page of the stylesheet kind whose stylesheet sets `url(<uri>)`.
std::string StylesheetPage(const TempDir& dir, const std::string& page, const std::string& uri) {
    const std::string css = page + ".css";
    dir.Write(css, ".icon { width: 40px; height: 40px; background: url(" + WithoutLineEnd(uri) +
                       "); }\n");
    std::string html = PageWithScript(kStylesheetPage);
    html.replace(html.find("%CSS%"), 5, css);
    return html;
}

// A page of the test's own around the img element as the tool wrote it.
std::string ElementPage(const std::string& element) {
    return "<!DOCTYPE html>\n<html><head><title>My page</title></head><body>\n"
           "<h1>Inlined</h1>\n<p>The image: " + element + "</p>\n</body></html>\n";
}

// Writes the page that shows one form's output; false, with the reason
// added, on failure.
bool WriteFormPage(const TempDir& dir, const Fixture& fixture, Form form, Target target,
                   std::string* failures) {
    const std::string page = FormPageName(fixture, form, target);
    const char* formSwitch = form == Form::Stylesheet ? "/URI" : form == Form::Element ? "/IMG" : "/CSS";
    const std::string text = RunForm(dir, fixture, {formSwitch}, target, page + ".txt", failures);
    if (text.empty()) return false;
    if (form == Form::Rule) {
        std::string html = PageWithScript(kRulePage);
        dir.Write(page, html.replace(html.find("%RULE%"), 6, WithoutLineEnd(text)));
        return true;
    }
    dir.Write(page, form == Form::Stylesheet ? StylesheetPage(dir, page, text) : ElementPage(text));
    return true;
}

// The lines of a page written with CR LF.
std::vector<std::string> PageLines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(page.substr(start, end - start));
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string page;
    for (const std::string& line : lines) page += line + "\r\n";
    return page;
}

const Fixture& FixtureOf(const char* type) {
    for (const Fixture& fixture : kFixtures) {
        if (std::string(type) == fixture.type) return fixture;
    }
    return kFixtures[0];
}

// A copy of a good page with its data: URI damaged: it must fail.
struct DamagedPage {
    std::string name;
    const char* type;  // of the fixture it was made from
    std::string bytes;
};

// A good page that was not written leaves its damaged copy empty: it fails
// to show like any other, and the good page's own check names the cause.
std::vector<DamagedPage> DamagedPages(const TempDir& dir) {
    std::vector<DamagedPage> pages;
    std::string stray = ReadFileBytes(dir / "png-w72-file.htm");
    const std::size_t text = stray.find(";base64,");
    stray = text == std::string::npos ? "" : stray.insert(text + 8 + 8, "*");
    pages.push_back({"broken-stray-byte.htm", "png", stray});
    for (const char* type : {"bmp", "jpg"}) {
        std::vector<std::string> lines =
            PageLines(ReadFileBytes(dir / (std::string(type) + "-w72-file.htm")));
        // The second line of Base64 text.
        if (lines.size() > 3) lines.erase(lines.begin() + 3);
        pages.push_back({std::string("broken-cut-line-") + type + ".htm", type,
                         lines.size() > 3 ? JoinLines(lines) : ""});
    }
    std::string svg = ReadFileBytes(dir / "svg-w72-file.htm");
    const std::size_t token = svg.find("image/svg+xml;");
    svg = token == std::string::npos ? "" : svg.replace(token, 14, "image/svg;");
    pages.push_back({"broken-svg-type.htm", "svg", svg});
    // A wrapped URI ends an unquoted url(...) at its first line break.
    std::string ignored;
    const std::string wrapped = RunForm(dir, FixtureOf("png"), {"/URI", "/W:72"},
                                        Target::StandardOutput, "wrapped", &ignored);
    const std::string css = "broken-css-wrapped.htm";
    pages.push_back({css, "png", wrapped.empty() ? "" : StylesheetPage(dir, css, wrapped)});
    return pages;
}

// Opens the wrapper page in a fresh headless Chromium and gives each page's
// report by its name.
std::map<std::string, std::string> OpenInBrowser(const TempDir& dir,
                                                 const std::vector<std::string>& pages) {
    std::string wrapper = "<!DOCTYPE html>\n<html><body>\n";
    for (const std::string& page : pages) wrapper += "<iframe src=\"" + page + "\"></iframe>\n";
    wrapper += "<pre id=\"result\"></pre>\n" + std::string(kCheckScript) + "\n</body></html>\n";
    dir.Write("check.html", wrapper);
    const ProcessResult run = RunProcess(
        {PIXSLING_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + (dir / "profile"),
         // lets the wrapper look into the pages' documents
         "--allow-file-access-from-files", "--dump-dom", "file://" + (dir / "check.html")},
        dir.path());
    std::map<std::string, std::string> reports;
    const std::size_t open = run.out.find("<pre id=\"result\">");
    const std::size_t close = run.out.find("</pre>", open);
    if (open == std::string::npos || close == std::string::npos) {
        reports["(browser)"] = "no result; exit code " + std::to_string(run.exitCode) + "\n" +
                               run.out.substr(0, 2000) + run.err.substr(0, 2000);
        return reports;
    }
    std::istringstream lines(run.out.substr(open + 17, close - open - 17));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        reports[line.substr(0, space)] = line.substr(space + 1);
    }
    return reports;
}

struct Rgba {
    int channel[4];
};

bool Near(const Rgba& seen, const Rgba& want) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(seen.channel[i] - want.channel[i]) > 16) return false;  // JPEG's loss
    }
    return true;
}

// True for "loaded W H <red> <blue>" with the fixture's own size.
bool ShowsFixture(const std::string& report, const Fixture& fixture) {
    std::istringstream in(report);
    std::string state, top, bottom;
    int width = 0, height = 0;
    in >> state >> width >> height >> top >> bottom;
    Rgba topSeen{}, bottomSeen{};
    if (std::sscanf(top.c_str(), "%d,%d,%d,%d", &topSeen.channel[0], &topSeen.channel[1],
                    &topSeen.channel[2], &topSeen.channel[3]) != 4 ||
        std::sscanf(bottom.c_str(), "%d,%d,%d,%d", &bottomSeen.channel[0],
                    &bottomSeen.channel[1], &bottomSeen.channel[2], &bottomSeen.channel[3]) != 4) {
        return false;
    }
    return state == "loaded" && width == fixture.width && height == fixture.height &&
           Near(topSeen, Rgba{{255, 0, 0, 255}}) && Near(bottomSeen, Rgba{{0, 0, 255, 255}});
}

// Every page written and opened once for the whole suite.
class BrowserPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        std::vector<std::string> pages;
        for (const Fixture& fixture : kFixtures) {
            const std::string name = std::string("red-blue.") + fixture.type;
            dir->Write(name, ReadFileBytes(std::string(PIXSLING_FIXTURES) + "/" + name));
            for (const int width : kWidths) {
                for (const Target target : kTargets) {
                    if (WritePage(*dir, fixture, width, target, &writeFailures)) {
                        pages.push_back(PageName(fixture, width, target));
                    }
                }
            }
        }
        for (const Fixture& fixture : kFixtures) {
            for (const Form form : kForms) {
                for (const Target target : kTargets) {
                    if (WriteFormPage(*dir, fixture, form, target, &writeFailures)) {
                        pages.push_back(FormPageName(fixture, form, target));
                    }
                }
            }
        }
        damaged = DamagedPages(*dir);
        for (const DamagedPage& page : damaged) {
            dir->Write(page.name, page.bytes);
            pages.push_back(page.name);
        }
        reports = OpenInBrowser(*dir, pages);
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::unique_ptr<TempDir> dir;
    static std::string writeFailures;
    static std::vector<DamagedPage> damaged;
    static std::map<std::string, std::string> reports;
};

std::unique_ptr<TempDir> BrowserPages::dir;
std::string BrowserPages::writeFailures;
std::vector<DamagedPage> BrowserPages::damaged;
std::map<std::string, std::string> BrowserPages::reports;

}  // namespace

TEST_F(BrowserPages, EveryPageShowsItsImageAtItsNaturalSize) {
    EXPECT_EQ(writeFailures, "");
    ASSERT_EQ(reports.count("(browser)"), 0u) << reports["(browser)"];
    for (const Fixture& fixture : kFixtures) {
        for (const int width : kWidths) {
            for (const Target target : kTargets) {
                const std::string page = PageName(fixture, width, target);
                EXPECT_TRUE(ShowsFixture(reports[page], fixture))
                    << page << ": " << reports[page] << " (want " << fixture.width << "x"
                    << fixture.height << ", red over blue)";
            }
        }
    }
}

// The URI in a stylesheet's url(...), and the img element in a page of
// one's own, in standards mode.
TEST_F(BrowserPages, TheUriInAStylesheetAndTheElementInAPageShowTheImage) {
    EXPECT_EQ(writeFailures, "");
    ASSERT_EQ(reports.count("(browser)"), 0u) << reports["(browser)"];
    for (const Fixture& fixture : kFixtures) {
        for (const Form form : kForms) {
            for (const Target target : kTargets) {
                const std::string page = FormPageName(fixture, form, target);
                EXPECT_TRUE(ShowsFixture(reports[page], fixture))
                    << page << ": " << reports[page] << " (want " << fixture.width << "x"
                    << fixture.height << ", red over blue)";
            }
        }
    }
}

// What the forms say of the size is what the browser shows: the img
// element's width and height attributes, and the box a CSS rule sizes.
TEST_F(BrowserPages, TheSizeWrittenIsTheSizeShown) {
    ASSERT_EQ(reports.count("(browser)"), 0u) << reports["(browser)"];
    for (const Fixture& fixture : kFixtures) {
        for (const Target target : kTargets) {
            const std::string size = std::to_string(fixture.width) + " " + std::to_string(fixture.height);
            const std::string element = FormPageName(fixture, Form::Element, target);
            const std::string& shown = reports[element];
            EXPECT_NE(shown.find("attributes " + size + " box none"), std::string::npos)
                << element << ": " << shown;
            const std::string rule = FormPageName(fixture, Form::Rule, target);
            EXPECT_NE(reports[rule].find("attributes null null box " + size), std::string::npos)
                << rule << ": " << reports[rule];
        }
    }
}

TEST_F(BrowserPages, DamagedDataUrisDoNotShow) {
    ASSERT_EQ(reports.count("(browser)"), 0u) << reports["(browser)"];
    ASSERT_EQ(damaged.size(), 5u);
    for (const DamagedPage& page : damaged) {
        const std::string& report = reports[page.name];
        EXPECT_FALSE(report.empty()) << page.name << " was not opened";
        EXPECT_FALSE(ShowsFixture(report, FixtureOf(page.type))) << page.name << ": " << report;
    }
}

#ifndef PIXSLING_UNDER_WINE
// Every SVG of Debian's Adwaita icon theme as "/TEXT" draws exactly as its
// Base64, spelled out by the test, does: the text form rewrites nothing.
// (The POSIX program only: the Windows one writes the same bytes, and some
// 650 runs under Wine take minutes. The sanitized program, many times
// slower to start, converts every tenth: the plain one converts them all.)
#ifdef PIXSLING_SANITIZED
constexpr int kAdwaitaStride = 10;
#else
constexpr int kAdwaitaStride = 1;
#endif
TEST(AdwaitaText, EverySvgDrawsAsItsBase64Does) {
    const TempDir dir;
    const ProcessResult list = RunProcess(
        {"/usr/bin/find", "/usr/share/icons/Adwaita", "-name", "*.svg", "-type", "f"}, dir.path());
    std::istringstream paths(list.out);
    std::string page = "<!DOCTYPE html>\n<html><body>\n";
    int found = 0, count = 0, asText = 0;
    for (std::string path; std::getline(paths, path);) {
        if (found++ % kAdwaitaStride != 0) continue;
        const ProcessResult text = RunProcess(ToolCommand({path, "/IMG", "/TEXT", "/FORCE", "/Q"}), dir.path());
        ASSERT_EQ(text.exitCode, 1) << path;
        if (text.out.find("data:image/svg+xml,") != std::string::npos) ++asText;
        const std::string base64 = ReferenceBase64(ReadFileBytes(path), 0, "");
        page += "<p>" + text.out + "<img alt=\"" + path + "\" src=\"data:image/svg+xml;base64," +
                base64 + "\"/></p>\n";
        ++count;
    }
    ASSERT_GT(found, 600);
    ASSERT_GT(count, 60);
    EXPECT_EQ(asText, count);  // shorter as text, every one
    page += R"(<pre id="result"></pre><script>
function pixels(image) {
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height).data.join(",");
}
window.addEventListener("load", () => {
  const lines = [];
  let same = 0;
  for (const pair of document.querySelectorAll("p")) {
    const [text, base64] = pair.querySelectorAll("img");
    if (text.naturalWidth === 0 || base64.naturalWidth === 0) {
      lines.push("not drawn: " + text.alt);
    } else if (pixels(text) !== pixels(base64)) {
      lines.push("differs: " + text.alt);
    } else {
      ++same;
    }
  }
  document.getElementById("result").textContent = "same " + same + "\n" + lines.join("\n");
});
</script></body></html>
)";
    dir.Write("adwaita.html", page);
    const ProcessResult run = RunProcess(
        {PIXSLING_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + (dir / "profile"), "--dump-dom",
         "file://" + (dir / "adwaita.html")},
        dir.path());
    const std::size_t open = run.out.find("<pre id=\"result\">");
    const std::size_t close = run.out.find("</pre>", open);
    ASSERT_NE(open, std::string::npos) << run.err.substr(0, 2000);
    EXPECT_EQ(run.out.substr(open + 17, close - open - 17), "same " + std::to_string(count) + "\n");
}
#endif

#ifndef PIXSLING_UNDER_WINE
// Images whose headers give their size in unusual ways (support/odd_images.h):
// the img element "/IMG" writes carries the size Chromium shows, and none
// where Chromium shows nothing, as the table of those images says (the size
// readers' test holds the readers to it). The POSIX program only: the
// readers are the same in Pixsling.exe.
TEST(OddSizes, TheSizeWrittenIsTheSizeChromiumShows) {
    const TempDir dir;
    std::string failure;
    const std::vector<OddImage> images = MakeOddImages(dir.path(), &failure);
    ASSERT_FALSE(images.empty()) << failure;
    // Not laid out: the largest would otherwise be decoded to be drawn.
    std::string page = "<!DOCTYPE html>\n<html><head><style>img { display: none; }</style></head><body>\n";
    for (const OddImage& image : images) {
        dir.Write(image.name, image.bytes);
        const ProcessResult run =
            RunProcess(ToolCommand({image.name, "/IMG", "/FORCE", "/Q"}), dir.path());
        ASSERT_EQ(run.exitCode, 1) << image.name << ": " << run.err;
        page += "<p>" + run.out + "</p>\n";
    }
    page += R"(<pre id="result"></pre><script>
window.addEventListener("load", () => {
  document.getElementById("result").textContent = Array.from(document.images, image =>
      image.alt + " " + image.naturalWidth + "x" + image.naturalHeight + " " +
      image.getAttribute("width") + "x" + image.getAttribute("height") + "\n").join("");
});
</script></body></html>
)";
    dir.Write("sizes.html", page);
    const ProcessResult run = RunProcess(
        {PIXSLING_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + (dir / "profile"), "--dump-dom",
         "file://" + (dir / "sizes.html")},
        dir.path());
    const std::size_t open = run.out.find("<pre id=\"result\">");
    const std::size_t close = run.out.find("</pre>", open);
    ASSERT_NE(open, std::string::npos) << run.err.substr(0, 2000);
    std::string expected;
    for (const OddImage& image : images) {
        const std::string shown = image.shown.empty() ? "0x0" : image.shown;
        const std::string attributes = image.shown.empty() ? "nullxnull" : image.shown;
        expected += "Inline image: " + image.name + " " + shown + " " + attributes + "\n";
    }
    EXPECT_EQ(run.out.substr(open + 17, close - open - 17), expected);
}
#endif

// The class of each "/CSS" rule is one an element can carry: the rule sizes
// a box whose class attribute is the file's name without its extension, or
// the name "/CSS:" gives.
TEST(CssClasses, EachRuleReachesTheElementItNames) {
    const TempDir dir;
    const std::string png = ReadFileBytes(std::string(PIXSLING_FIXTURES) + "/red-blue.png");
    struct Case {
        const char* file;
        const char* cssSwitch;
        const char* className;
    } cases[] = {
        {"logo.v2.png", "/CSS", "logo.v2"},
        {"a.b.c.png", "/CSS", "a.b.c"},
        {"2x.png", "/CSS", "2x"},
        {"x.png", "/CSS:-", "-"},
        {"y.png", "/CSS:-1", "-1"},
    };
    std::string rules, boxes, expected;
    for (const Case& c : cases) {
        dir.Write(c.file, png);
        const ProcessResult run = RunProcess(ToolCommand({c.file, c.cssSwitch, "/Q"}), dir.path());
        ASSERT_EQ(run.exitCode, 1) << c.file << ": " << run.err;
        rules += WithoutLineEnd(run.out) + "\n";
        boxes += "<div class=\"" + std::string(c.className) + "\"></div>\n";
        expected += std::string(c.className) + " 7 13\n";
    }
    dir.Write("classes.html", "<!DOCTYPE html>\n<html><head><style>\n" + rules +
                                  "</style></head><body>\n" + boxes + R"(<pre id="result"></pre><script>
document.getElementById("result").textContent = Array.from(document.querySelectorAll("div"), box =>
    box.className + " " + box.offsetWidth + " " + box.offsetHeight + "\n").join("");
</script></body></html>
)");
    const ProcessResult run = RunProcess(
        {PIXSLING_CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--user-data-dir=" + (dir / "profile"), "--dump-dom",
         "file://" + (dir / "classes.html")},
        dir.path());
    const std::size_t open = run.out.find("<pre id=\"result\">");
    const std::size_t close = run.out.find("</pre>", open);
    ASSERT_NE(open, std::string::npos) << run.err.substr(0, 2000);
    EXPECT_EQ(run.out.substr(open + 17, close - open - 17), expected) << rules;
}
