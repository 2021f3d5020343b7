/*
 * Tests WritePage, which pulls bytes from a ByteSource in chunks and writes the page to a
 * PageSink, against the one-piece ReferencePage, and checks that HtmlSize predicts each page's
 * exact length. StringSink collects what is written and can refuse writes past a byte count, while
 * TrickleSource caps each read to force short reads. Further cases cover a source whose length
 * differs from the declared one, a refusing sink, the largest input whose page fits in 2147483647
 * bytes, the Uri and Image forms, and WriteStreamPage, which is given a limit instead of a length.
 */
#include "convert/page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "convert/base64.h"
#include "support/encoder_loops.h"
#include "support/reference_page.h"

namespace {

class StringSink : public PageSink {
public:
    // A write that would take the held text past refuseAfter bytes is refused whole, with nothing
    // appended; the default of -1 never refuses. Example: with refuseAfter 50 and 48 bytes held, a
    // write of 3 is refused and the text stays at 48.
    bool Write(const char* bytes, std::size_t count) override {
        if (refuseAfter >= 0 && static_cast<long>(text.size() + count) > refuseAfter) return false;
        text.append(bytes, count);
        return true;
    }
    std::string text;
    long refuseAfter = -1;
};

// A source that hands out at most `most` bytes a read.
class TrickleSource : public ByteSource {
public:
    TrickleSource(const std::string& bytes, std::size_t most) : bytes_(bytes), most_(most) {}
    // The third argument is ignored. The minimum of the request, most_ and what remains returns 0
    // once every byte has been handed out, and it cannot underflow because next_ never passes the
    // size.
    std::int64_t Read(unsigned char* out, std::size_t count, unsigned long*) override {
        const std::size_t taken = std::min({count, most_, bytes_.size() - next_});
        bytes_.copy(reinterpret_cast<char*>(out), taken, next_);
        next_ += taken;
        return static_cast<std::int64_t>(taken);
    }

private:
    std::string bytes_;
    std::size_t most_;
    std::size_t next_ = 0;
};

// The same names for every page here; the reference calls pass the matching alt "dir/a.png", name
// "a.png" and token "png".
PageNames Names() {
    PageNames names;
    names.name = "a.png";
    names.alt = "dir/a.png";
    names.type = "image/png";
    return names;
}

// Byte i is i*37+11 cut to a char, so each length gets varied content; bytes 0, 1 and 2 are 11, 48
// and 85.
std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(i * 37 + 11);
    return bytes;
}

}  // namespace

// Every length and width, through chunks small and large and reads that
// stop short: always the page the one-piece reference makes.
TEST(WritePage, ChunkedPagesMatchTheReference) {
    // The whole sweep repeats under each loop that ForEachBase64Loop offers, and the loop is named
    // in any failure.
    ForEachBase64Loop([](const char* loop) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const std::string bytes = Bytes(length);
            // Widths start at -1 and reach the reference through ReferenceLineWidth, not as they
            // are.
            for (std::int32_t width = -1; width <= 80; ++width) {
                const std::string expected =
                    ReferencePage("dir/a.png", "a.png", "png", bytes, ReferenceLineWidth(width));
                for (const std::size_t chunk : {std::size_t{3}, std::size_t{12}, std::size_t{100}, kPageChunk}) {
                    // Chunk 12 is paired with reads of at most 5 bytes, so each chunk fills over
                    // several short reads; the other chunks get reads larger than the whole input.
                    TrickleSource source(bytes, chunk == 12 ? 5 : bytes.size() + 1);
                    StringSink sink;
                    const PageWritten written =
                        WritePage(Names(), &source, static_cast<std::int64_t>(length), width, &sink, chunk);
                    ASSERT_TRUE(written.Complete());
                    ASSERT_EQ(sink.text, expected) << length << " " << width << " " << chunk << " " << loop;
                    // HtmlSize must give the exact length of the page written, not a bound.
                    ASSERT_EQ(static_cast<std::int64_t>(sink.text.size()), HtmlSize(Names(), length, width));
                }
            }
        }
    });
}

TEST(WritePage, ASourceOfAnotherLengthIsAChangedFile) {
    // A source one byte short of, or one byte over, the declared 100 counts as a changed file.
    for (const std::size_t actual : {99u, 101u}) {
        TrickleSource source(Bytes(actual), 1000);
        StringSink sink;
        const PageWritten written = WritePage(Names(), &source, 100, 72, &sink, 48);
        EXPECT_EQ(written.input.failure, LoadFailure::Changed) << actual;
    }
}

TEST(WritePage, ARefusingSinkStopsTheWriter) {
    const std::string bytes = Bytes(6000);
    // Limits run from nothing up to 8000, the base64 length of 6000 bytes, and every one falls
    // below the full page's size, so each write sequence must hit a refusal.
    for (const long after : {0L, 50L, 200L, 8000L}) {
        MemorySource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        StringSink sink;
        sink.refuseAfter = after;
        const PageWritten written = WritePage(Names(), &source, 6000, 72, &sink, 300);
        EXPECT_TRUE(written.sinkFailed) << after;
        // Because a refused write appends nothing, the text never passes the limit.
        EXPECT_LE(static_cast<long>(sink.text.size()), after);
    }
}

TEST(LargestPageInput, ThePageOfTheLargestInputFitsAndOneGroupMoreDoesNot) {
    for (const std::int32_t width : {0, 4, 72, 1000}) {
        // The largest input is the exact edge: its page is at most 2147483647 bytes, the largest
        // signed 32-bit value, and one byte more passes that size, for widths from 0 to beyond any
        // line.
        const std::int64_t largest = LargestPageInput(Names(), width);
        EXPECT_LE(HtmlSize(Names(), largest, width), 2147483647) << width;
        EXPECT_GT(HtmlSize(Names(), largest + 1, width), 2147483647) << width;
    }
}

// The img element and the URI alone are the page's own pieces, wrapped as
// asked; their sizes are exact too.
TEST(WritePage, TheImageAndTheUriAloneAreThePagesPieces) {
    const std::string bytes = Bytes(200);
    const std::string text72 = ReferenceBase64(bytes, 72, "\r\n");
    const std::string text0 = ReferenceBase64(bytes, 0, "\r\n");
    const struct {
        PageForm form;
        std::int32_t width;
        std::string expected;
    } cases[] = {
        {PageForm::Uri, 0, "data:image/png;base64," + text0},
        {PageForm::Uri, 72, "data:image/png;base64," + text72},
        {PageForm::Image, 72,
         "<img alt=\"Inline image: dir/a.png\" src=\"data:image/png;base64," + text72 + "\"/>"},
    };
    for (const auto& c : cases) {
        MemorySource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        StringSink sink;
        // PageForm::Uri writes only the data: URI and PageForm::Image only the img element, each
        // wrapped as in the full page, with width 0 keeping the text on one line.
        ASSERT_TRUE(WritePage(Names(), &source, 200, c.width, &sink, 48, c.form).Complete());
        EXPECT_EQ(sink.text, c.expected) << c.width;
        EXPECT_EQ(HtmlSize(Names(), 200, c.width, c.form), static_cast<std::int64_t>(c.expected.size()));
    }
}

// A stream of any length up to its limit makes the page a file of that
// length makes, through short reads; one byte past the limit is too large.
TEST(WriteStreamPage, MatchesTheFilesPageUpToItsLimit) {
    // Lengths run from 0 up to exactly the stream's limit of 130, and the file version, which is
    // told its length, gives the expected text.
    for (std::size_t length = 0; length <= 130; ++length) {
        const std::string bytes = Bytes(length);
        for (const PageForm form : {PageForm::Page, PageForm::Uri}) {
            TrickleSource file(bytes, bytes.size() + 1);
            StringSink expected;
            ASSERT_TRUE(WritePage(Names(), &file, static_cast<std::int64_t>(length), 8, &expected, 6,
                                  form).Complete());
            // The stream reads at most 5 bytes at a time and is given only the limit, never the
            // length.
            TrickleSource stream(bytes, 5);
            StringSink sink;
            ASSERT_TRUE(WriteStreamPage(Names(), &stream, 130, 8, &sink, 6, form).Complete());
            ASSERT_EQ(sink.text, expected.text) << length;
        }
    }
    // 131 bytes, one past the limit, fail as TooLarge.
    TrickleSource stream(Bytes(131), 7);
    StringSink sink;
    EXPECT_EQ(WriteStreamPage(Names(), &stream, 130, 8, &sink, 6, PageForm::Page).input.failure,
              LoadFailure::TooLarge);
}
