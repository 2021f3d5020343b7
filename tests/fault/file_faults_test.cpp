// Failures at each step of writing the output, and a file that shrinks
// between its look-up and its read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "convert/base64.h"
#include "convert/file_data.h"
#include "convert/inline_image.h"
#include "fault/faulty_files.h"
#include "support/reference_page.h"
#include "support/temp_dir.h"

namespace {


// Runs a quiet conversion of `input` to `output` with /Y and gives what it
// printed; its exit code must be `code` (1 for a page, 2 for none), unless
// `code` is -1: then it is left in lastCode.
int lastCode = 0;
std::string Convert(const std::string& input, const std::string& output, int code = 2) {
    RunSettings settings;
    settings.positional[0] = input.c_str();
    settings.positional[1] = output.c_str();
    settings.positionalCount = output.empty() ? 1 : 2;
    settings.messages = false;
    settings.overwrite = true;
    ::testing::internal::CaptureStdout();
    lastCode = RunConversion(settings);
    if (code >= 0) {
        EXPECT_EQ(lastCode, code);
    }
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

class FileFaults : public ::testing::Test {
protected:
    void TearDown() override { Faults() = FaultPlan{}; }
    TempDir dir;
};

}  // namespace

struct StepFault {
    FileFault fault;
    const char* reason;
};
const StepFault kStepFaults[] = {
    {FileFault::Create, "No space left on device"},  // a full disk: never in place
    {FileFault::Write, "No space left on device"},
    {FileFault::Sync, "Input/output error"},
    {FileFault::Close, "Input/output error"},
    {FileFault::Rename, "Invalid cross-device link"},
};

// Reported once, on standard error, with the system's reason.
std::string CannotWrite(const std::string& output, const char* reason) {
    return "ERROR: Cannot write output file \"" + output + "\": " + reason + "\n";
}

TEST_F(FileFaults, EveryFailedStepLeavesTheTargetAndNoTemporaryFile) {
    const std::string input = dir.Write("in.png", "image bytes");
    for (const StepFault& step : kStepFaults) {
        const std::string output = dir.Write("out.htm", "keep me");
        Faults().fault = step.fault;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Convert(input, output), "") << step.reason;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), CannotWrite(output, step.reason));
        EXPECT_EQ(ReadFileBytes(output), "keep me") << static_cast<int>(step.fault);
        EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.png", "out.htm"})) << static_cast<int>(step.fault);
    }
}

TEST_F(FileFaults, AFailedStepOnANewTargetLeavesNothing) {
    const std::string input = dir.Write("in.png", std::string(100000, 'x'));  // past any buffer
    for (const StepFault& step : kStepFaults) {
        Faults().fault = step.fault;
        // A new file is not synced: a crash loses no old file.
        const bool synced = step.fault != FileFault::Sync;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Convert(input, dir / "new.htm", synced ? 2 : 1), "");
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (!synced) {
            EXPECT_EQ(err, "");
            std::filesystem::remove(dir / "new.htm");
            continue;
        }
        EXPECT_EQ(err, CannotWrite(dir / "new.htm", step.reason));
        EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"in.png"});
    }
}

// A folder that refuses a temporary file for lack of permission, beside a
// file that may be written: the page is written in place. A new file there
// cannot be made at all.
TEST_F(FileFaults, OnlyAPermissionRefusalWritesInPlace) {
    const std::string input = dir.Write("in.png", "image bytes");
    const std::string output = dir.Write("out.htm", std::string(5000, 'o'));
    Faults().fault = FileFault::CreateDenied;
    EXPECT_EQ(Convert(input, output, 1), "");
    EXPECT_EQ(ReadFileBytes(output), ReferencePage(input, "in.png", "png", "image bytes", 72) + "\r\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Convert(input, dir / "new.htm"), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), CannotWrite(dir / "new.htm", "Permission denied"));
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.png", "out.htm"}));
}

TEST_F(FileFaults, WithoutAFaultTheTargetIsReplaced) {
    const std::string input = dir.Write("in.png", "image bytes");
    const std::string output = dir.Write("out.htm", "old");
    EXPECT_EQ(Convert(input, output, 1), "");
    EXPECT_EQ(ReadFileBytes(output), ReferencePage(input, "in.png", "png", "image bytes", 72) + "\r\n");
}

// Every allocation of a conversion, failed in turn (the file's block, the
// escaped names, the page's pieces, the encoder's text, the finished page):
// either the whole page or no page at all, and the old file kept.
TEST_F(FileFaults, EveryFailedAllocationGivesNoPage) {
    const std::string bytes(100000, 'x');
    const std::string input = dir.Write("in.png", bytes);
    const std::string page = ReferencePage(input, "in.png", "png", bytes, 72);
    int failed = 0;
    for (int allocation = 1; allocation < 100; ++allocation) {
        const std::string output = dir.Write("out.htm", "keep me");
        Faults() = FaultPlan{};
        Faults().failingAllocation = allocation;
        ::testing::internal::CaptureStderr();
        const std::string out = Convert(input, output, -1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lastCode, Faults().allocationsSoFar < allocation ? 1 : 2) << allocation;
        if (Faults().allocationsSoFar < allocation) {
            EXPECT_EQ(ReadFileBytes(output), page + "\r\n");
            break;
        }
        ++failed;
        EXPECT_EQ(out, "") << allocation;
        EXPECT_EQ(err, "ERROR: Not enough memory to convert \"" + input + "\"\n") << allocation;
        EXPECT_EQ(ReadFileBytes(output), "keep me") << allocation;
        Faults().allocationsSoFar = 0;  // the same failure, to standard output
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Convert(input, ""), "") << allocation;
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_GE(failed, 5);
}

TEST_F(FileFaults, TheBuilderAndTheEncoderWithoutMemoryGiveNothing) {
    const std::string input = dir.Write("in.png", std::string(1000, 'x'));
    for (int allocation = 1; allocation <= 6; ++allocation) {
        Faults() = FaultPlan{};
        Faults().failingAllocation = allocation;
        char* page = BuildInlineImage(input.c_str(), 72);
        EXPECT_EQ(page, nullptr) << allocation;
        std::free(page);
    }
    Faults() = FaultPlan{};
    Faults().failingAllocation = 1;
    const unsigned char bytes[] = {1, 2, 3, 4};
    char* text = nullptr;
    EXPECT_EQ(EncodeString64(bytes, &text, 4, 72, 1), nullptr);
    EXPECT_EQ(text, nullptr);
}

// The page has begun when the read fails: a file keeps its old content, and
// standard output is told on standard error that what came is no page.
TEST_F(FileFaults, AReadFailingPartWayIsReportedAndReplacesNothing) {
    const std::string input = dir.Write("in.png", std::string(300000, 'r'));
    const std::string output = dir.Write("out.htm", "keep me");
    const std::string error = "ERROR: Cannot read input file \"" + input + "\": Input/output error\n";
    for (const std::string& target : {output, std::string()}) {
        Faults() = FaultPlan{};
        Faults().readsFailAfter = 100000;
        ::testing::internal::CaptureStderr();
        const std::string out = Convert(input, target);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), error);
        if (target.empty()) {
            EXPECT_GT(out.size(), 100000u);
            EXPECT_EQ(out.find("</html>"), std::string::npos);
        } else {
            EXPECT_EQ(out, "");
        }
    }
    EXPECT_EQ(ReadFileBytes(output), "keep me");
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"in.png", "out.htm"}));
}

// "/CLIP" hands the text to a helper as it is made: when the read fails
// part way, the helper is ended before its input is complete, so that it
// copies nothing. The helper here is a stand-in for xclip that keeps what
// it read and, once its input has ended, says it copied.
TEST_F(FileFaults, AReadFailingPartWayCopiesNothing) {
    const std::string input = dir.Write("in.png", std::string(300000, 'r'));
    std::filesystem::create_directory(dir / "bin");
    const std::string helper = dir.Write("bin/xclip", "#!/bin/sh\n/bin/cat >\"$0.got\"\nexec /bin/touch \"$0.copied\"\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (dir / "bin").c_str(), 1);
    setenv("DISPLAY", ":pixsling-test", 1);
    unsetenv("WAYLAND_DISPLAY");
    RunSettings settings;
    settings.positional[0] = input.c_str();
    settings.positionalCount = 1;
    settings.messages = false;
    settings.clip = true;
    for (const bool fails : {false, true}) {
        Faults() = FaultPlan{};
        if (fails) Faults().readsFailAfter = 100000;
        std::filesystem::remove(helper + ".copied");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunConversion(settings), fails ? 2 : 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::filesystem::exists(helper + ".copied"), !fails) << said;
        if (fails) {
            EXPECT_EQ(said, "ERROR: Cannot read input file \"" + input + "\": Input/output error\n");
        } else {
            EXPECT_EQ(said, "");
            EXPECT_NE(ReadFileBytes(helper + ".got").find("</body></html>\r\n\n"), std::string::npos);
        }
    }
    setenv("PATH", path.c_str(), 1);
    unsetenv("DISPLAY");
}

// A file that grew or shrank between its look-up and its read gives no page,
// to standard output, to another file, or onto itself (which is read whole
// first): nothing is written, and the input keeps its bytes.
TEST_F(FileFaults, AFileThatChangedSizeGivesNoPage) {
    const std::string input = dir.Write("in.png", "image bytes");
    const std::string changed = "ERROR: Input file \"" + input + "\" changed while it was read\n";
    for (const std::int64_t sizeError : {-5, 5}) {  // grew, shrank
        for (const std::string& output : {std::string(), dir / "out.htm", input}) {
            Faults() = FaultPlan{};
            Faults().sizeError = sizeError;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(Convert(input, output), "") << sizeError << " " << output;
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), changed) << sizeError << " " << output;
            EXPECT_EQ(ReadFileBytes(input), "image bytes") << sizeError << " " << output;
            EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"in.png"}) << sizeError << " " << output;
        }
        // The loader that reads a file whole by its size looks past that size.
        Faults() = FaultPlan{};
        Faults().sizeError = sizeError;
        unsigned char* data = nullptr;
        EXPECT_EQ(LoadFileData(input.c_str(), &data, 0, "rb"), 0) << sizeError;
        EXPECT_EQ(data, nullptr) << sizeError;
    }
}

// A file rewritten in place (same size, later time) while it was read gives
// no page, whichever way it was read: as the page is written, or whole
// beforehand, onto itself or as the copy "/TEXT" measures.
TEST_F(FileFaults, AFileRewrittenWhileItWasReadGivesNoPage) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    const std::string input = dir.Write("in.svg", svg);
    const std::string changed = "ERROR: Input file \"" + input + "\" changed while it was read\n";
    for (const bool text : {false, true}) {
        for (const std::string& output : {std::string(), dir / "out.htm", input}) {
            Faults() = FaultPlan{};
            Faults().stampChangesFrom = 2;
            RunSettings settings;
            settings.positional[0] = input.c_str();
            settings.positional[1] = output.c_str();
            settings.positionalCount = output.empty() ? 1 : 2;
            settings.messages = false;
            settings.overwrite = true;
            settings.text = text;
            settings.force = true;  // SVG is taken on request only
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(RunConversion(settings), 2) << text << " " << output;
            std::fflush(stdout);
            const std::string out = ::testing::internal::GetCapturedStdout();
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(err, changed) << text << " " << output;
            if (!output.empty()) {
                EXPECT_EQ(out, "") << text << " " << output;
            }
            EXPECT_EQ(ReadFileBytes(input), svg);
            EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"in.svg"}) << text << " " << output;
        }
    }
}

// A file read whole before it is written in place (here onto itself) that
// finds no memory says so, not that the file changed.
TEST_F(FileFaults, NoMemoryForAWholeReadIsSaidSo) {
    const std::string bytes(300000, 'm');
    const std::string input = dir.Write("in.png", bytes);
    const std::string noMemory = "ERROR: Not enough memory to convert \"" + input + "\"\n";
    int failed = 0;
    for (int allocation = 1; allocation < 100; ++allocation) {
        dir.Write("in.png", bytes);
        Faults() = FaultPlan{};
        Faults().failingAllocation = allocation;
        ::testing::internal::CaptureStderr();
        Convert(input, input, -1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (Faults().allocationsSoFar < allocation) break;
        ++failed;
        EXPECT_EQ(lastCode, 2) << allocation;
        EXPECT_EQ(err, noMemory) << allocation;
        EXPECT_EQ(ReadFileBytes(input), bytes) << allocation;
    }
    EXPECT_GE(failed, 3);
}
