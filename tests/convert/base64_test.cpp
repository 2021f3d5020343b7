/*
 * Tests the base64 encoder at each level: EncodeTriplet turns one group in place, and
 * EncodeString64 allocates the whole text into a caller's holder. EncodeString64 is checked
 * against the RFC 4648 vectors and against ReferenceBase64, with CRLF and LF breaks.
 * EffectiveLineWidth is checked for how it rounds the requested width. Every encoding loop this
 * processor can run, from ForEachBase64Loop and Base64LoopsHere, is compared with the plain loop,
 * EncodeLinesPlain. The refusals check that the holder is left as it was.
 */
#include "convert/base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/encoder_loops.h"
#include "support/reference_page.h"

namespace {

// Encodes through the holder and hands back the text (or "<null>").
std::string Encode(const std::string& bytes, int width, bool crlf = true) {
    // The holder must start out null: a holder that already points somewhere is refused, as
    // RefusesWhatItCannotEncode shows.
    char* holder = nullptr;
    char* text = EncodeString64(reinterpret_cast<const unsigned char*>(bytes.data()), &holder,
                                static_cast<std::int32_t>(bytes.size()), width, crlf ? 1 : 0);
    std::string result = text ? std::string(text) : std::string("<null>");
    // The returned pointer is the buffer stored in the holder, so freeing the holder frees the
    // text. On a refusal both are null and free does nothing.
    EXPECT_EQ(text, holder);
    std::free(holder);
    return result;
}

}  // namespace

// The group needs four bytes: the three input bytes are overwritten by four characters, and the
// same pointer comes back.
TEST(EncodeTriplet, EncodesThreeBytesInPlace) {
    unsigned char group[4] = {'M', 'a', 'n', 0};
    EXPECT_EQ(EncodeTriplet(group), group);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(group), 4), "TWFu");
    unsigned char ones[4] = {0xFF, 0xFF, 0xFF, 0};
    EXPECT_EQ(std::string(reinterpret_cast<char*>(EncodeTriplet(ones)), 4), "////");
    unsigned char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::string(reinterpret_cast<char*>(EncodeTriplet(zeros)), 4), "AAAA");
}

// Width 0 means no line breaks. Only the padding shows, with "==" or "=" for a last group of one
// or two bytes.
TEST(EncodeString64, Rfc4648TestVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) EXPECT_EQ(Encode(v.first, 0), v.second) << v.first;
}

// 54 bytes make 18 groups, or exactly 72 characters. A full last line still gets its break, but
// after 55 bytes the short last group "eA==" has none. 100 bytes give 136 characters: 72, a break,
// then 64.
TEST(EncodeString64, LineBreaksByWidth) {
    const std::string b54(54, 'x'), b55(55, 'x'), b100(100, '\x9c');
    const std::string line72 = ReferenceBase64(b54, 0, "");
    ASSERT_EQ(line72.size(), 72u);
    EXPECT_EQ(Encode(b54, 72), line72 + "\r\n");
    EXPECT_EQ(Encode(b55, 72), line72 + "\r\n" + "eA==");
    const std::string text100 = Encode(b100, 72);
    EXPECT_EQ(text100, ReferenceBase64(b100, 72, "\r\n"));
    EXPECT_EQ(text100.find("\r\n"), 72u);
    EXPECT_EQ(text100.size(), 72u + 2 + 64);
    EXPECT_EQ(Encode(b54, 72, false), line72 + "\n");
}

// Widths round up to a multiple of four characters, so 5 becomes 8 and 75 becomes 76. Any width
// below 4 (3, 0, negatives) means no breaks at all.
TEST(EncodeString64, WidthsAreRoundedUpToWholeGroups) {
    const std::string bytes(40, '\x01');
    struct Case { int width; int effective; };
    const Case cases[] = {{4, 4}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {72, 72}, {75, 76},
                          {3, 0}, {0, 0}, {-1, 0}, {-100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(bytes, c.width), ReferenceBase64(bytes, c.effective, "\r\n")) << c.width;
        EXPECT_EQ(EffectiveLineWidth(c.width), c.effective);
    }
}

// Three groups, one per line; the padded last group ends the text with no break after it.
TEST(EncodeString64, WidthFourPutsEveryGroupOnItsOwnLine) {
    EXPECT_EQ(Encode("foobarx", 4), "Zm9v\r\nYmFy\r\neA==");
}

// Rounding 2147483647 or 2147483645 up to a multiple of four would pass the int32 limit, so both
// mean no breaks. 2147483644 is already a multiple of four and stays, and 2147483642 rounds up to
// it.
TEST(EncodeString64, WidthsNearTheLimitNeverBreak) {
    const int largest = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(EffectiveLineWidth(largest), 0);
    EXPECT_EQ(EffectiveLineWidth(largest - 2), 0);
    EXPECT_EQ(EffectiveLineWidth(largest - 3), largest - 3);
    EXPECT_EQ(EffectiveLineWidth(largest - 5), largest - 3);
    EXPECT_EQ(Encode("foobar", largest), "Zm9vYmFy");
}

// Every length up to a few hundred bytes and every width from -1 to 80, and
// some widths past the eight-line blocks, through each loop this processor
// runs.
TEST(EncodeString64, MatchesThePlainEncoderOnRandomInput) {
    std::vector<int> widths;
    for (int width = -1; width <= 80; ++width) widths.push_back(width);
    widths.insert(widths.end(), {252, 256, 260, 4000});
    // The callback runs once per loop, with the loop's name. A failing ASSERT returns only from
    // that call, so the other loops still run.
    ForEachBase64Loop([&](const char* loop) {
        // The generator is reseeded for each loop, so every loop encodes the same bytes.
        std::mt19937 random(12345);
        for (int length = 0; length <= 400; ++length) {
            std::string bytes(static_cast<std::size_t>(length), '\0');
            for (char& b : bytes) b = static_cast<char>(random());
            for (const int width : widths) {
                // ReferenceLineWidth gives the width the reference encoder should break at for the
                // requested width.
                const int effective = ReferenceLineWidth(width);
                ASSERT_EQ(Encode(bytes, width, false), ReferenceBase64(bytes, effective, "\n"))
                    << "length " << length << " width " << width << " loop " << loop;
                ASSERT_EQ(Encode(bytes, width), ReferenceBase64(bytes, effective, "\r\n"))
                    << "length " << length << " width " << width << " loop " << loop;
            }
        }
    });
}

// At 100000 bytes the input is long enough for each loop's bulk path, tried with breaks every 72
// characters and with none.
TEST(EncodeString64, LongInputsThroughEveryLoop) {
    std::mt19937 random(99);
    std::string bytes(100000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    ForEachBase64Loop([&](const char* loop) {
        EXPECT_EQ(Encode(bytes, 72), ReferenceBase64(bytes, 72, "\r\n")) << loop;
        EXPECT_EQ(Encode(bytes, 0), ReferenceBase64(bytes, 0, "\r\n")) << loop;
    });
}

// Each loop's entry point on its own, against the plain loop: lines longer
// and shorter than the input, a last short line with no break after it, and
// input that ends exactly where the groups do, so a loop that reads past
// `end` shows under the sanitizers.
TEST(Base64Loops, EveryLoopWritesThePlainLoopsText) {
    // The list ends with the plain loop itself, which the test relies on by comparing every entry
    // against EncodeLinesPlain.
    const std::vector<Base64Loop> loops = Base64LoopsHere();
    ASSERT_STREQ(loops.back().name, "plain");
    std::mt19937 random(7);
    for (const std::size_t groups : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 100u, 1000u}) {
        std::vector<unsigned char> data(3 * groups);
        for (unsigned char& b : data) b = static_cast<unsigned char>(random());
        for (const std::size_t perLine : {0u, 1u, 2u, 15u, 16u, 18u, 64u, 65u, 2000u}) {
            // With one group per line and CRLF, each group takes 4 characters plus a 2-character
            // break, so 6 per group. The 2 extra slots give headroom, and the '?' fill shows any
            // cell that was never written.
            std::string want(6 * groups + 2, '?'), got(6 * groups + 2, '?');
            // Each loop returns the end of what it wrote, so the length of the expected text is
            // that end minus the start of the buffer.
            want.resize(static_cast<std::size_t>(
                EncodeLinesPlain(data.data(), groups, perLine, data.data() + data.size(), 1,
                                 &want[0]) - &want[0]));
            for (const Base64Loop& loop : loops) {
                char* end = loop.encode(data.data(), groups, perLine, data.data() + data.size(), 1,
                                        &got[0]);
                EXPECT_EQ(std::string(&got[0], end), want)
                    << loop.name << " groups " << groups << " per line " << perLine;
            }
        }
    }
}

// Null data and a negative length are both refused, and the holder stays null.
TEST(EncodeString64, RefusesWhatItCannotEncode) {
    const unsigned char data[3] = {1, 2, 3};
    char* holder = nullptr;
    EXPECT_EQ(EncodeString64(nullptr, &holder, 3, 72, 1), nullptr);
    EXPECT_EQ(EncodeString64(data, &holder, -1, 72, 1), nullptr);
    EXPECT_EQ(holder, nullptr);
    // A text too large for a signed 32-bit count is refused before any byte
    // is read, with the most line breaks too, whose count must not wrap.
    for (const int width : {0, 4, 72}) {
        EXPECT_EQ(EncodeString64(data, &holder, std::numeric_limits<std::int32_t>::max(), width, 1),
                  nullptr)
            << width;
        EXPECT_EQ(holder, nullptr) << width;
    }

    // A holder that is already in use is refused and left pointing at its buffer, so that buffer
    // is neither overwritten nor lost.
    char inUse[] = "held";
    holder = inUse;
    EXPECT_EQ(EncodeString64(data, &holder, 3, 72, 1), nullptr);
    EXPECT_EQ(holder, inUse);
}

// A length of zero still gives an allocated, empty text, which the caller must free.
TEST(EncodeString64, EmptyInputGivesEmptyText) {
    const unsigned char data[1] = {0};
    char* holder = nullptr;
    ASSERT_NE(EncodeString64(data, &holder, 0, 72, 1), nullptr);
    EXPECT_STREQ(holder, "");
    std::free(holder);
}
