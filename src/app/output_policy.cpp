#include "app/output_policy.h"

namespace {

OutputPlan Refused(OutputRefusal why) { return {OutputAction::Refuse, why, false, false}; }

}  // namespace

OutputPlan PlanOutput(const OutputFacts& facts) {
    const PlatformTargetKind kind = facts.kind;
    if (kind == PlatformTargetKind::Unknown) return Refused(OutputRefusal::Unknown);
    if (kind == PlatformTargetKind::Missing) {
        return {OutputAction::CreateFile, OutputRefusal::None, false, false};
    }
    // Every entry, whatever it is, is the user's until "/Y" says otherwise.
    if (!facts.overwrite) return {OutputAction::AlreadyExists, OutputRefusal::None, false, false};
    switch (kind) {
        case PlatformTargetKind::File:
            // "/Y" replaces what the user could overwrite, nothing more: a
            // folder's permissions alone would let a read-only file, or
            // another user's, be replaced by rename.
            if (!facts.writable) return Refused(OutputRefusal::NotWritable);
            return {OutputAction::ReplaceFile, OutputRefusal::None, true, true};
        case PlatformTargetKind::DanglingLink:
            // The link stays and its target is made; where the system cannot
            // do that, replacing the link would lose it silently.
            if (!facts.keepsDanglingLinks) return Refused(OutputRefusal::DanglingLinkKept);
            return {OutputAction::CreateFile, OutputRefusal::None, false, false};
        case PlatformTargetKind::OwnStream:
        case PlatformTargetKind::Device:
            return {OutputAction::WriteDirectly, OutputRefusal::None, false, false};
        case PlatformTargetKind::Folder: return Refused(OutputRefusal::Folder);
        case PlatformTargetKind::Missing:
        case PlatformTargetKind::Unknown: break;
    }
    return Refused(OutputRefusal::Unknown);
}

bool MayWriteInPlace(const OutputPlan& plan, PlatformCreated outcome) {
    return plan.action == OutputAction::ReplaceFile && outcome == PlatformCreated::NoPermission;
}
