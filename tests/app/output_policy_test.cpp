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
    Action action;
    OutputRefusal refusal;
    bool durable;
    bool keepMetadata;
};

const Row kRows[] = {
    // A new file: nothing to keep, nothing to lose, never put over an entry.
    {Kind::Missing, false, true, Action::CreateFile, OutputRefusal::None, false, false},
    {Kind::Missing, true, false, Action::CreateFile, OutputRefusal::None, false, false},
    // Every entry needs "/Y", whatever it is.
    {Kind::File, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::DanglingLink, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::DanglingLink, false, false, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::OwnStream, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::Device, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    {Kind::Folder, false, true, Action::AlreadyExists, OutputRefusal::None, false, false},
    // A replaced file: durable before the old one goes, its metadata kept.
    {Kind::File, true, true, Action::ReplaceFile, OutputRefusal::None, true, true},
    {Kind::File, true, false, Action::ReplaceFile, OutputRefusal::None, true, true},
    // A dangling link keeps pointing where it did, or is left alone.
    {Kind::DanglingLink, true, true, Action::CreateFile, OutputRefusal::None, false, false},
    {Kind::DanglingLink, true, false, Action::Refuse, OutputRefusal::DanglingLinkKept, false, false},
    {Kind::OwnStream, true, true, Action::WriteDirectly, OutputRefusal::None, false, false},
    {Kind::Device, true, false, Action::WriteDirectly, OutputRefusal::None, false, false},
    {Kind::Folder, true, true, Action::Refuse, OutputRefusal::Folder, false, false},
    // What cannot be established is never written, "/Y" or not.
    {Kind::Unknown, false, true, Action::Refuse, OutputRefusal::Unknown, false, false},
    {Kind::Unknown, true, true, Action::Refuse, OutputRefusal::Unknown, false, false},
};

TEST(OutputPolicy, EachTargetGetsItsTreatment) {
    for (const Row& row : kRows) {
        const OutputPlan plan = PlanOutput(row.kind, row.overwrite, row.keepsDanglingLinks);
        const std::string where = "kind " + std::to_string(static_cast<int>(row.kind)) + ", /Y " +
                                  std::to_string(row.overwrite) + ", links " +
                                  std::to_string(row.keepsDanglingLinks);
        EXPECT_EQ(plan.action, row.action) << where;
        EXPECT_EQ(plan.refusal, row.refusal) << where;
        EXPECT_EQ(plan.durable, row.durable) << where;
        EXPECT_EQ(plan.keepMetadata, row.keepMetadata) << where;
    }
}

// Only a file being replaced, and only for lack of permission: a full disk
// or any other failure must not put the old file at risk.
TEST(OutputPolicy, InPlaceOnlyForAReplacementRefusedForPermission) {
    const OutputPlan replace = PlanOutput(Kind::File, true, true);
    const OutputPlan create = PlanOutput(Kind::Missing, false, true);
    const OutputPlan direct = PlanOutput(Kind::Device, true, true);
    EXPECT_TRUE(MayWriteInPlace(replace, PlatformCreated::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(replace, PlatformCreated::Failed));
    EXPECT_FALSE(MayWriteInPlace(create, PlatformCreated::NoPermission));
    EXPECT_FALSE(MayWriteInPlace(direct, PlatformCreated::NoPermission));
}

}  // namespace
