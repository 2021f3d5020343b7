// The size readers against ImageMagick's identify: on a corpus made here
// with ImageMagick, cwebp and avifenc (every type, odd and large sizes up
// to the 16,000 pixels per side that Debian's ImageMagick policy allows,
// every EXIF orientation, a top-down bitmap, icons with a 256-pixel entry)
// and on real images from Debian's Adwaita icon theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/image_signature.h"
#include "convert/image_types.h"
#include "support/odd_images.h"
#include "support/temp_dir.h"

namespace {

std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
    return out;
}

bool Make(const std::string& command) {
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

struct Seen {
    const ImageType* type = nullptr;
    ImageSize size;
};

// What the tool reads: the type and size from the first bytes only.
Seen Read(const std::string& bytes) {
    const std::string head = bytes.substr(0, kSignatureBytes);
    const ImageBytes b{reinterpret_cast<const unsigned char*>(head.data()), head.size()};
    Seen seen;
    seen.type = ImageTypeOfBytes(b);
    if (seen.type != nullptr) seen.size = seen.type->readSize(b);
    return seen;
}

std::string Text(ImageSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The size a browser shows, by identify: the GIF's logical screen, an
// icon's largest entry, a JPEG turned by its EXIF orientation.
std::string Identified(const std::string& path) {
    const std::string quoted = "'" + path + "'";
    const std::string frames = Capture("identify -format '%W %H %w %h %[EXIF:Orientation]\\n' " + quoted +
                                       " 2>/dev/null");
    std::uint64_t bestArea = 0;
    std::string best;
    std::size_t start = 0;
    for (std::size_t end; (end = frames.find('\n', start)) != std::string::npos; start = end + 1) {
        unsigned pageW = 0, pageH = 0, w = 0, h = 0, orientation = 1;
        const int got = std::sscanf(frames.c_str() + start, "%u %u %u %u %u", &pageW, &pageH, &w, &h,
                                    &orientation);
        if (got < 4) continue;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".gif") == 0) w = pageW, h = pageH;
        if (got == 5 && orientation >= 5 && orientation <= 8) std::swap(w, h);
        if (std::uint64_t{w} * h > bestArea) {
            bestArea = std::uint64_t{w} * h;
            best = std::to_string(w) + "x" + std::to_string(h);
        }
    }
    return best;
}

// A JPEG with an EXIF segment, first of its segments, whose first directory
// holds only the orientation; big-endian or little-endian TIFF.
std::string WithOrientation(const std::string& jpeg, unsigned orientation, bool little) {
    std::string tiff = little ? std::string("II*\0\x08\0\0\0", 8) : std::string("MM\0*\0\0\0\x08", 8);
    auto put = [&](unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (little ? i : bytes - 1 - i);
            tiff += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    put(1, 2);                                     // one entry
    put(0x0112, 2), put(3, 2), put(1, 4);          // the orientation, one SHORT
    put(orientation, 2), put(0, 2);                // its value, left-justified
    put(0, 4);                                     // no next directory
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

struct Fixture {
    const char* name;
    const char* command;  // run in the corpus folder
};

const Fixture kCorpus[] = {
    {"one.png", "convert -size 1x1 xc:red one.png"},
    {"odd.png", "convert -size 37x23 gradient:red-blue odd.png"},
    {"wide.png", "convert -size 15999x2 xc:red wide.png"},
    {"tall.gif", "convert -size 3x15997 xc:red tall.gif"},
    {"odd.gif", "convert -size 251x3 xc:red odd.gif"},
    {"page.gif", "convert -size 10x10 xc:red -repage 40x30+5+5 page.gif"},
    {"odd.jpg", "convert -size 33x65 xc:blue odd.jpg"},
    {"large.jpg", "convert -size 15995x3 xc:blue large.jpg"},
    {"progressive.jpg", "convert -size 47x21 plasma: -interlace JPEG progressive.jpg"},
    {"icc.jpg", "convert -size 50x26 xc:green -profile /usr/share/color/icc/ghostscript/srgb.icc icc.jpg"},
    {"odd.bmp", "convert -size 19x7 xc:red odd.bmp"},
    {"v3.bmp", "convert -size 21x9 xc:red BMP3:v3.bmp"},
    {"v2.bmp", "convert -size 23x11 xc:red BMP2:v2.bmp"},
    {"icons.ico", "convert -size 256x256 xc:red -define icon:auto-resize=16,48,256 icons.ico"},
    {"small.ico", "convert -size 48x48 xc:red -define icon:auto-resize=32,48,16 small.ico"},
    {"lossy.webp", "convert -size 41x29 plasma: lossy.png && cwebp -quiet lossy.png -o lossy.webp"},
    {"lossless.webp", "convert -size 43x31 xc:red lossless.png && cwebp -quiet -lossless lossless.png -o lossless.webp"},
    {"alpha.webp", "convert -size 45x33 xc:none alpha.png && cwebp -quiet alpha.png -o alpha.webp"},
    {"big.webp", "convert -size 15993x5 xc:red big.png && cwebp -quiet -lossless big.png -o big.webp"},
    {"plain.avif", "convert -size 31x17 xc:red p.png && avifenc p.png plain.avif"},
    {"turned.avif", "convert -size 31x17 xc:red t.png && avifenc --irot 1 t.png turned.avif"},
    {"half.avif", "convert -size 31x17 xc:red h.png && avifenc --irot 2 h.png half.avif"},
    {"alpha.avif", "convert -size 35x19 xc:none a.png && avifenc a.png alpha.avif"},
    {"px.svg", "printf '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24px\" height=\"18\"/>' > px.svg"},
};

}  // namespace

TEST(ImageSize, GeneratedCorpusMatchesIdentify) {
    const TempDir dir;
    for (const Fixture& fixture : kCorpus) {
        ASSERT_TRUE(Make("cd '" + dir.path() + "' && " + fixture.command)) << fixture.command;
        const std::string path = dir / fixture.name;
        const Seen seen = Read(ReadFileBytes(path));
        ASSERT_NE(seen.type, nullptr) << fixture.name;
        EXPECT_TRUE(seen.size.Known()) << fixture.name;
        EXPECT_EQ(Text(seen.size), Identified(path)) << fixture.name;
    }
}

TEST(ImageSize, TopDownBitmapIsAsTallAsItsBottomUpTwin) {
    const TempDir dir;
    ASSERT_TRUE(Make("convert -size 13x9 xc:red '" + (dir / "up.bmp") + "'"));
    std::string bytes = ReadFileBytes(dir / "up.bmp");
    ASSERT_EQ(bytes.substr(22, 4), std::string("\x09\0\0\0", 4));
    bytes.replace(22, 4, std::string("\xF7\xFF\xFF\xFF", 4));  // -9: top-down
    const std::string path = dir.Write("down.bmp", bytes);
    EXPECT_EQ(Text(Read(bytes).size), "13x9");
    EXPECT_EQ(Identified(path), "13x9");
}

TEST(ImageSize, EveryExifOrientationAsIdentifyReadsIt) {
    const TempDir dir;
    ASSERT_TRUE(Make("convert -size 30x20 xc:blue '" + (dir / "plain.jpg") + "'"));
    const std::string jpeg = ReadFileBytes(dir / "plain.jpg");
    for (unsigned orientation = 1; orientation <= 8; ++orientation) {
        for (const bool little : {true, false}) {
            const std::string name = "o" + std::to_string(orientation) + (little ? "l" : "b") + ".jpg";
            const std::string path = dir.Write(name, WithOrientation(jpeg, orientation, little));
            ASSERT_EQ(Capture("identify -format '%[EXIF:Orientation]' '" + path + "'"),
                      std::to_string(orientation)) << name;
            const std::string expected = orientation >= 5 ? "20x30" : "30x20";
            EXPECT_EQ(Text(Read(ReadFileBytes(path)).size), expected) << name;
            EXPECT_EQ(Identified(path), expected) << name;
        }
    }
}

// A JPEG whose frame comes after 60 KiB of EXIF and ICC data still tells
// its size.
TEST(ImageSize, JpegFrameAfterLargeSegments) {
    const TempDir dir;
    ASSERT_TRUE(Make("convert -size 30x20 xc:blue '" + (dir / "plain.jpg") + "'"));
    std::string jpeg = WithOrientation(ReadFileBytes(dir / "plain.jpg"), 6, true);
    const std::string filler = "\xFF\xE2\xFF\xF0" + std::string(0xFFF0 - 2, 'x');
    jpeg.insert(2 + 4 + 6 + 26, filler);  // after the EXIF segment
    const std::string path = dir.Write("big.jpg", jpeg);
    EXPECT_EQ(Text(Read(jpeg).size), "20x30");
    EXPECT_EQ(Identified(path), "20x30");
}

// Real files: every 20th PNG and SVG of the Adwaita icon theme.
TEST(ImageSize, AdwaitaIconsMatchIdentify) {
    const std::string list = Capture(
        "find /usr/share/icons/Adwaita -type f \\( -name '*.png' -o -name '*.svg' \\) | sort | "
        "awk 'NR % 20 == 1'");
    std::size_t checked = 0, start = 0;
    for (std::size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string path = list.substr(start, end - start);
        const Seen seen = Read(ReadFileBytes(path));
        ASSERT_NE(seen.type, nullptr) << path;
        ASSERT_TRUE(seen.size.Known()) << path;
        EXPECT_EQ(Text(seen.size), Identified(path)) << path;
        ++checked;
    }
    EXPECT_GT(checked, 200u);
}

// Headers that give their size in unusual ways (support/odd_images.h),
// against the size Chromium shows for them, which browser_test checks in
// Chromium itself; and against identify where it reads them as Chromium
// does.
TEST(ImageSize, OddHeadersGiveTheSizeChromiumShows) {
    const TempDir dir;
    std::string failure;
    const std::vector<OddImage> images = MakeOddImages(dir.path(), &failure);
    ASSERT_FALSE(images.empty()) << failure;
    for (const OddImage& image : images) {
        const Seen seen = Read(image.bytes);
        ASSERT_NE(seen.type, nullptr) << image.name;
        EXPECT_EQ(seen.size.Known() ? Text(seen.size) : "", image.shown) << image.name;
        if (image.identifyAgrees) {
            EXPECT_EQ(Identified(dir.Write(image.name, image.bytes)), image.shown) << image.name;
        }
    }
}

namespace {

// The bytes cut after each of their first 600 give the whole file's size
// or none, never another.
void ExpectEveryCutGivesTheWholeSizeOrNone(const std::string& name, const std::string& bytes) {
    const ImageSize whole = Read(bytes).size;
    const std::size_t end = std::min<std::size_t>(bytes.size(), 600);
    for (std::size_t cut = 0; cut < end; ++cut) {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const ImageBytes b{part.data(), part.size()};
        const ImageType* type = ImageTypeOfBytes(b);
        if (type == nullptr) continue;
        const ImageSize size = type->readSize(b);
        if (size.Known()) {
            EXPECT_EQ(Text(size), Text(whole)) << name << " cut at " << cut;
        }
    }
}

}  // namespace

// A header cut anywhere gives the whole file's size or none, never another:
// an EXIF segment after the frame, or a GIF's first frame, may still come.
TEST(ImageSize, AHeaderCutShortGivesNoSizeOrTheRightOne) {
    const TempDir dir;
    for (const Fixture& fixture : kCorpus) {
        ASSERT_TRUE(Make("cd '" + dir.path() + "' && " + fixture.command)) << fixture.command;
        ExpectEveryCutGivesTheWholeSizeOrNone(fixture.name, ReadFileBytes(dir / fixture.name));
    }
    std::string failure;
    const std::vector<OddImage> images = MakeOddImages(dir.path(), &failure);
    ASSERT_FALSE(images.empty()) << failure;
    for (const OddImage& image : images) ExpectEveryCutGivesTheWholeSizeOrNone(image.name, image.bytes);
}
