// The rules for an output target, as a table over what the platform saw.
#include <gtest/gtest.h>

#include "app/output_policy.h"

namespace {

using Kind = PlatformTargetKind;
using Action = OutputAction;

struct Row {
    Kind kind;
    bool overwrite;
    bool keepsDanglingLinks;
    bool writable;
    Action action;
    OutputRefusal refusal;
    bool durable;
    bool keepMetadata;
};

const Row kRows[] = {
    // A new file: nothing to keep, nothing to lose, never put over an entry.
    {Kind::Missing, false, true, true, Action::CreateFile, OutputRefusal::None, false, false},
    {Kind::Missing, true, false, true, Action::CreateFile, OutputRefusal::None, false, false},
    // Every entry needs "/Y", whatever it is.
    {Kind::File, false, true, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::DanglingLink, false, true, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::DanglingLink, false, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::OwnStream, false, true, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::Device, false, true, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::Folder, false, true, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    // A replaced file: durable before the old one goes, its metadata kept.
    {Kind::File, true, true, true, Action::ReplaceFile, OutputRefusal::None, true, true},
    {Kind::File, true, false, true, Action::ReplaceFile, OutputRefusal::None, true, true},
    // "/Y" replaces only a file this process may write: a rename over it
    // would ask nothing of the file itself.
    {Kind::File, true, true, false, Action::Refuse, OutputRefusal::NotWritable, false, false},
    {Kind::File, false, true, false, Action::AlreadyExists, OutputRefusal::None, false, false},
    // A dangling link keeps pointing where it did, or is left alone.
    {Kind::DanglingLink, true, true, true, Action::CreateFile, OutputRefusal::None, false, false},
    {Kind::DanglingLink, true, false, true, Action::Refuse, OutputRefusal::DanglingLinkKept, false, false},
    {Kind::OwnStream, true, true, true, Action::WriteDirectly, OutputRefusal::None, false, false},
    {Kind::Device, true, false, true, Action::WriteDirectly, OutputRefusal::None, false, false},
    {Kind::Folder, true, true, true, Action::Refuse, OutputRefusal::Folder, false, false},
    // What cannot be established is never written, "/Y" or not.
    {Kind::Unknown, false, true, true, Action::Refuse, OutputRefusal::Unknown, false, false},
    {Kind::Unknown, true, true, true, Action::Refuse, OutputRefusal::Unknown, false, false},
};

TEST(OutputPolicy, EachTargetGetsItsTreatment) {
    for (const Row& row : kRows) {
        const OutputPlan plan =
            PlanOutput({row.kind, row.overwrite, row.keepsDanglingLinks, row.writable});
        const std::string where = "kind " + std::to_string(static_cast<int>(row.kind)) + ", /Y " +
                                  std::to_string(row.overwrite) + ", links " +
                                  std::to_string(row.keepsDanglingLinks) + ", writable " +
                                  std::to_string(row.writable);
        EXPECT_EQ(plan.action, row.action) << where;
        EXPECT_EQ(plan.refusal, row.refusal) << where;
        EXPECT_EQ(plan.durable, row.durable) << where;
        EXPECT_EQ(plan.keepMetadata, row.keepMetadata) << where;
    }
}

// Only a file being replaced, and only for lack of permission: a full disk
// or any other failure must not put the old file at risk.
TEST(OutputPolicy, InPlaceOnlyForAReplacementRefusedForPermission) {
    const OutputPlan replace = PlanOutput({Kind::File, true, true, true});
    const OutputPlan create = PlanOutput({Kind::Missing, false, true, true});
    const OutputPlan direct = PlanOutput({Kind::Device, true, true, true});
    EXPECT_TRUE(MayWriteInPlace(replace, PlatformCreated::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(replace, PlatformCreated::Failed));
    EXPECT_FALSE(MayWriteInPlace(create, PlatformCreated::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(direct, PlatformCreated::NoPermission));
}

}  // namespace
