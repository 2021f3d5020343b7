// The rules for an output target, as a table over what the platform saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "app/output_policy.h"

namespace {

using Kind = PlatformTargetKind;
using Action = OutputAction;
using Refusal = OutputRefusal;

// What the platform may report of an existing file.
constexpr PlatformFileFacts kPlain{true, true, true, false, false, false};
constexpr PlatformFileFacts kOwnersLost{false, true, true, false, false, false};
constexpr PlatformFileFacts kLinked{true, false, true, false, false, false};
constexpr PlatformFileFacts kStickyOthers{true, true, false, false, false, false};
constexpr PlatformFileFacts kStdout{true, true, true, true, false, false};
constexpr PlatformFileFacts kOwnersLostStdout{false, true, true, true, false, false};
constexpr PlatformFileFacts kInput{true, true, true, false, true, false};
constexpr PlatformFileFacts kAppendingInput{true, true, true, false, true, true};
// Standard output is a file the system will not identify: it may be this one.
constexpr PlatformFileFacts kLinkedStdoutUnknown{true, false, true, false, false, false, true};
constexpr PlatformFileFacts kStdoutUnknown{true, true, true, false, false, false, true};

struct Row {
    Kind kind;
    bool overwrite;
    bool keepsDanglingLinks;
    bool writable;
    PlatformFileFacts file;
    Action action;
    Refusal refusal;
    bool durable;
    bool keepMetadata;
    bool readWholeFirst;
};

const Row kRows[] = {
    // A new file: nothing to keep, nothing to lose, never put over an entry.
    {Kind::Missing, false, true, true, kPlain, Action::CreateFile, Refusal::None, false, false, false},
    {Kind::Missing, true, false, true, kPlain, Action::CreateFile, Refusal::None, false, false, false},
    // Every entry needs "/Y", whatever it is.
    {Kind::File, false, true, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    {Kind::File, false, true, true, kOwnersLost, Action::Exists, Refusal::None, false, false, false},
    {Kind::DanglingLink, false, true, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    {Kind::DanglingLink, false, false, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    {Kind::OwnStream, false, true, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    {Kind::Device, false, true, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    {Kind::Folder, false, true, true, kPlain, Action::Exists, Refusal::None, false, false, false},
    // A replaced file: durable before the old one goes, its metadata kept.
    {Kind::File, true, true, true, kPlain, Action::ReplaceFile, Refusal::None, true, true, false},
    {Kind::File, true, false, true, kPlain, Action::ReplaceFile, Refusal::None, true, true, false},
    // Replacing the input itself: the input is read whole first.
    {Kind::File, true, true, true, kInput, Action::ReplaceFile, Refusal::None, true, true, true},
    // A rename could not keep the owner or group, the other names, or is
    // not this user's to make (a sticky folder): the file is rewritten in
    // place, its input read whole first.
    {Kind::File, true, true, true, kOwnersLost, Action::WriteInPlace, Refusal::None, true, false, true},
    {Kind::File, true, true, true, kLinked, Action::WriteInPlace, Refusal::None, true, false, true},
    {Kind::File, true, true, true, kStickyOthers, Action::WriteInPlace, Refusal::None, true, false, true},
    // ... but never the file standard output writes to: the messages would
    // land in the page.
    {Kind::File, true, true, true, kOwnersLostStdout, Action::Refuse, Refusal::StandardOutput, false, false, false},
    {Kind::File, true, true, true, kStdout, Action::ReplaceFile, Refusal::None, true, true, false},
    // ... nor one that standard output may write to for all that can be told.
    {Kind::File, true, true, true, kLinkedStdoutUnknown, Action::Refuse, Refusal::StandardOutput, false, false, false},
    {Kind::File, true, true, true, kStdoutUnknown, Action::ReplaceFile, Refusal::None, true, true, false},
    // "/Y" replaces only a file this process may write: a rename over it
    // would ask nothing of the file itself.
    {Kind::File, true, true, false, kPlain, Action::Refuse, Refusal::NotWritable, false, false, false},
    {Kind::File, true, true, false, kOwnersLost, Action::Refuse, Refusal::NotWritable, false, false, false},
    {Kind::File, false, true, false, kPlain, Action::Exists, Refusal::None, false, false, false},
    // A dangling link keeps pointing where it did, or is left alone.
    {Kind::DanglingLink, true, true, true, kPlain, Action::CreateFile, Refusal::None, false, false, false},
    {Kind::DanglingLink, true, false, true, kPlain, Action::Refuse, Refusal::DanglingLinkKept, false, false, false},
    {Kind::OwnStream, true, true, true, kPlain, Action::WriteDirectly, Refusal::None, false, false, false},
    // A stream that is the input would be written over as it is read.
    {Kind::OwnStream, true, true, true, kInput, Action::Refuse, Refusal::TheInput, false, false, false},
    // ... unless it appends: then the page goes after the input, read first.
    {Kind::OwnStream, true, true, true, kAppendingInput, Action::WriteDirectly, Refusal::None, false, false, true},
    {Kind::Device, true, false, true, kPlain, Action::WriteDirectly, Refusal::None, false, false, false},
    {Kind::Folder, true, true, true, kPlain, Action::Refuse, Refusal::Folder, false, false, false},
    // What cannot be established is never written, "/Y" or not.
    {Kind::Unknown, false, true, true, kPlain, Action::Refuse, Refusal::Unknown, false, false, false},
    {Kind::Unknown, true, true, true, kPlain, Action::Refuse, Refusal::Unknown, false, false, false},
};

std::string Where(const Row& row) {
    const PlatformFileFacts& f = row.file;
    return "kind " + std::to_string(static_cast<int>(row.kind)) + ", /Y " +
           std::to_string(row.overwrite) + ", links " + std::to_string(row.keepsDanglingLinks) +
           ", writable " + std::to_string(row.writable) + ", facts " + std::to_string(f.ownersKept) +
           std::to_string(f.singleLink) + std::to_string(f.renamable) +
           std::to_string(f.standardOutput) + std::to_string(f.input) + std::to_string(f.appends) +
           std::to_string(f.standardOutputUnknown);
}

TEST(OutputPolicy, EachTargetGetsItsTreatment) {
    for (const Row& row : kRows) {
        const OutputPlan plan =
            PlanOutput({row.kind, row.overwrite, row.keepsDanglingLinks, row.writable, row.file});
        EXPECT_EQ(plan.action, row.action) << Where(row);
        EXPECT_EQ(plan.refusal, row.refusal) << Where(row);
        EXPECT_EQ(plan.durable, row.durable) << Where(row);
        EXPECT_EQ(plan.keepMetadata, row.keepMetadata) << Where(row);
        EXPECT_EQ(plan.readWholeFirst, row.readWholeFirst) << Where(row);
    }
}

// Only a file being replaced, only where renaming is refused or could not
// keep what the file has: a full disk or any other failure must not put the
// old file at risk, nor may the run's own messages land in it.
TEST(OutputPolicy, InPlaceOnlyForAReplacementThatRenamingCannotDo) {
    const OutputPlan replace = PlanOutput({Kind::File, true, true, true, kPlain});
    const OutputPlan toStdout = PlanOutput({Kind::File, true, true, true, kStdout});
    const OutputPlan maybeStdout = PlanOutput({Kind::File, true, true, true, kStdoutUnknown});
    const OutputPlan create = PlanOutput({Kind::Missing, false, true, true, kPlain});
    const OutputPlan direct = PlanOutput({Kind::Device, true, true, true, kPlain});
    EXPECT_TRUE(MayWriteInPlace(replace, TemporarySetback::NoPermission));
    EXPECT_TRUE(MayWriteInPlace(replace, TemporarySetback::MetadataNotKept));
    EXPECT_FALSE(MayWriteInPlace(replace, TemporarySetback::Failed));
    EXPECT_FALSE(MayWriteInPlace(toStdout, TemporarySetback::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(toStdout, TemporarySetback::MetadataNotKept));
    EXPECT_FALSE(MayWriteInPlace(maybeStdout, TemporarySetback::NoPermission));
    EXPECT_EQ(InPlaceRefusal(maybeStdout, TemporarySetback::NoPermission), Refusal::StandardOutput);
    EXPECT_FALSE(MayWriteInPlace(create, TemporarySetback::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(direct, TemporarySetback::NoPermission));
    EXPECT_EQ(InPlaceRefusal(toStdout, TemporarySetback::NoPermission), Refusal::StandardOutput);
    EXPECT_EQ(InPlaceRefusal(toStdout, TemporarySetback::Failed), Refusal::None);
    EXPECT_EQ(InPlaceRefusal(replace, TemporarySetback::NoPermission), Refusal::None);
}

// Where the blocks could not be reserved, the free space is looked at.
TEST(OutputPolicy, RoomIsCheckedWhereItCouldNotBeReserved) {
    const OutputPlan inPlace = PlanOutput({Kind::File, true, true, true, kLinked});
    EXPECT_TRUE(MustCheckRoom(inPlace, false));
    EXPECT_FALSE(MustCheckRoom(inPlace, true));
}

// An empty path names no entry on any system, whatever else is known.
TEST(OutputPolicy, AnEmptyPathIsRefusedAsNamingNothing) {
    for (const Kind kind : {Kind::Missing, Kind::File, Kind::Unknown}) {
        for (const bool overwrite : {false, true}) {
            OutputFacts facts{kind, overwrite, true, true, kPlain, true};
            facts.named = false;
            const OutputPlan plan = PlanOutput(facts);
            EXPECT_EQ(plan.action, Action::Refuse) << static_cast<int>(kind) << overwrite;
            EXPECT_EQ(plan.refusal, Refusal::Unknown) << static_cast<int>(kind) << overwrite;
        }
    }
}

// A replacement is its owner's alone until it has the old file's access,
// where copying the metadata gives that back whole; anything else starts as
// any new file in its folder.
TEST(OutputPolicy, OnlyAReplacementStartsPrivateAndOnlyWhereTheCopyOpensItUp) {
    const struct {
        Kind kind;
        bool overwrite;
        PlatformFileFacts file;
        bool copyGivesAccess;
        PlatformFirstAccess access;
    } rows[] = {
        {Kind::File, true, kPlain, true, PlatformFirstAccess::OwnerOnly},
        {Kind::File, true, kInput, true, PlatformFirstAccess::OwnerOnly},
        // Windows: an access list made narrow here would stay on the page.
        {Kind::File, true, kPlain, false, PlatformFirstAccess::AsAnyNewFile},
        {Kind::Missing, false, kPlain, true, PlatformFirstAccess::AsAnyNewFile},
        {Kind::DanglingLink, true, kPlain, true, PlatformFirstAccess::AsAnyNewFile},
        {Kind::File, true, kLinked, true, PlatformFirstAccess::AsAnyNewFile},
    };
    for (const auto& row : rows) {
        const OutputPlan plan =
            PlanOutput({row.kind, row.overwrite, true, true, row.file, row.copyGivesAccess});
        EXPECT_EQ(plan.firstAccess, row.access) << static_cast<int>(row.kind) << row.copyGivesAccess;
    }
}

// A link followed by hand obeys the kernel's rule for links it follows
// itself: in a sticky folder anyone may write to, only ours or the folder
// owner's; anywhere else, any link.
TEST(OutputPolicy, LinksInSharedFoldersAreFollowedOnlyWhenOursOrTheFolderOwners) {
    const struct {
        PlatformLinkFacts link;
        bool followed;
    } rows[] = {
        {{false, false, false}, true},  // another user's link in a folder of our own
        {{false, true, false}, true},
        {{true, true, false}, true},    // ours in /tmp
        {{true, false, true}, true},    // root's in root's /tmp
        {{true, true, true}, true},
        {{true, false, false}, false},  // another user's in /tmp: never
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MayFollowLink(row.link), row.followed)
            << row.link.sharedFolder << row.link.ours << row.link.foldersOwner;
    }
}

// One name on every system: ".pxs" and eight hex digits, every digit of the
// number, so that no two numbers share a name.
TEST(OutputPolicy, TemporaryNamesAreShortFixedAndDistinct) {
    const struct {
        std::uint32_t number;
        const char* name;
    } names[] = {{0, ".pxs00000000"}, {0xBEEF, ".pxs0000beef"}, {0x12345678, ".pxs12345678"},
                 {0xF0000000, ".pxsf0000000"}, {0xFFFFFFFF, ".pxsffffffff"}};
    for (const auto& row : names) EXPECT_EQ(TemporaryName(row.number), row.name) << row.number;
}

// Each attempt gets a name of its own, and two sequences at once start apart.
TEST(OutputPolicy, TemporaryNumbersDifferFromAttemptToAttempt) {
    TemporaryNumbers numbers, others;
    std::set<std::uint32_t> seen;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) seen.insert(numbers.Next());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTemporaryAttempts));
    EXPECT_EQ(seen.count(others.Next()), 0u);
}

}  // namespace
