// The input read whole once, where its plan or its output wants it: a
// stream stops at the page's limit, or at "/MAX" with its whole length
// counted for the message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

#include "app/input_loader.h"

namespace {

constexpr std::int64_t kKiB = 1024;

struct Case {
    std::int64_t most;        // "/MAX"; -1 for none
    FailureKind kind;
    LoadFailure load;
    std::int64_t count;       // what OverMost says the stream held
};

// A pipe that holds 300 KiB and then ends (more than its head), read as
// the input whose page takes at most 200 KiB of it.
void ReadPipe(const Case& c) {
    TempDir dir;
    const std::string path = dir.Write("bytes", std::string(300 * kKiB, 'x'));
    FILE* feed = popen(("cat " + path).c_str(), "r");
    ASSERT_NE(feed, nullptr);
    RunInput input;
    input.facts.shown = "(standard input)";
    input.facts.largest = 200 * kKiB;
    const std::string stream = "/dev/fd/" + std::to_string(fileno(feed));
    ASSERT_EQ(OpenInput(stream.c_str(), 0, -1, &input.page).failure, LoadFailure::None);
    ASSERT_TRUE(input.page.stream);
    ASSERT_EQ(ReadHead(&input.page, &input.head).failure, LoadFailure::None);
    RunSettings settings;
    settings.most = c.most;
    const RunFailure failure = ReadInputOnce(settings, &input);
    EXPECT_EQ(failure.kind, c.kind) << c.most;
    EXPECT_EQ(failure.load.failure, c.load) << c.most;
    if (c.kind == FailureKind::OverMost) {
        EXPECT_EQ(failure.count, c.count) << c.most;
        EXPECT_EQ(failure.limit, c.most) << c.most;
    }
    if (c.kind == FailureKind::Input) {
        EXPECT_EQ(failure.limit, 200 * kKiB) << c.most;
    }
    EXPECT_EQ(input.whole == nullptr, static_cast<bool>(failure)) << c.most;
    // The writer, stopped part way, ends once no reader is left.
    CloseInput(&input.page);
    pclose(feed);
}

TEST(InputLoader, AStreamStopsAtThePagesLimitOrAtMax) {
    const Case cases[] = {
        {-1, FailureKind::Input, LoadFailure::TooLarge, 0},
        // A "/MAX" past the page's limit is no leave to pass it.
        {1000 * kKiB, FailureKind::Input, LoadFailure::TooLarge, 0},
        {150 * kKiB, FailureKind::OverMost, LoadFailure::None, 300 * kKiB},
        {200 * kKiB, FailureKind::OverMost, LoadFailure::None, 300 * kKiB},
    };
    for (const Case& c : cases) ReadPipe(c);
}

TEST(InputLoader, AStreamWithinBothIsReadOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "abcdef", 6), 6);
    close(ends[1]);
    RunInput input;
    input.facts.largest = 200;
    const std::string path = "/dev/fd/" + std::to_string(ends[0]);
    ASSERT_EQ(OpenInput(path.c_str(), 0, -1, &input.page).failure, LoadFailure::None);
    close(ends[0]);
    ASSERT_EQ(ReadHead(&input.page, &input.head).failure, LoadFailure::None);
    RunSettings settings;
    settings.most = 6;
    EXPECT_FALSE(ReadInputOnce(settings, &input));
    ASSERT_EQ(input.wholeCount, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(input.whole), 6), "abcdef");
    const unsigned char* first = input.whole;
    EXPECT_FALSE(ReadInputOnce(settings, &input));
    EXPECT_EQ(input.whole, first);
}

}  // namespace
