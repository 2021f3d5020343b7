#include "app/output_policy.h"

#include <chrono>

namespace {

OutputPlan Refused(OutputRefusal why) {
    return {OutputAction::Refuse, why, false, false, false, false};
}

OutputPlan Plain(OutputAction action) { return {action, OutputRefusal::None, false, false, false, false}; }

// A rename gives the page a new inode: it keeps what the old file had only
// where this process can give all of it again and nothing else shares the
// old inode. Writing in place keeps everything, but must not take the run's
// own messages.
OutputPlan PlanReplacement(const OutputFacts& facts) {
    const PlatformFileFacts& file = facts.file;
    // "/Y" replaces what the user could overwrite, nothing more: a folder's
    // permissions alone would let a read-only file, or another user's, be
    // replaced by rename.
    if (!facts.writable) return Refused(OutputRefusal::NotWritable);
    // Standard output that cannot be told from the file may be it: the
    // messages must not be risked in the page.
    const bool inPlaceAllowed = !file.standardOutput && !file.standardOutputUnknown;
    const bool renameKeepsAll = file.ownersKept && file.singleLink && file.renamable;
    if (renameKeepsAll) {
        return {OutputAction::ReplaceFile, OutputRefusal::None, true, true, file.input, inPlaceAllowed};
    }
    if (!inPlaceAllowed) return Refused(OutputRefusal::StandardOutput);
    return {OutputAction::WriteInPlace, OutputRefusal::None, true, false, true, true};
}

OutputPlan Treatment(const OutputFacts& facts) {
    // An empty path is looked up nowhere: no system has an entry by it.
    if (!facts.named) return Refused(OutputRefusal::Unknown);
    const PlatformTargetKind kind = facts.kind;
    if (kind == PlatformTargetKind::Unknown) return Refused(OutputRefusal::Unknown);
    if (kind == PlatformTargetKind::Missing) return Plain(OutputAction::CreateFile);
    // Every entry, whatever it is, is the user's until "/Y" says otherwise.
    if (!facts.overwrite) return Plain(OutputAction::Exists);
    switch (kind) {
        case PlatformTargetKind::File: return PlanReplacement(facts);
        case PlatformTargetKind::DanglingLink:
            // The link stays and its target is made; where the system cannot
            // do that, replacing the link would lose it silently.
            if (!facts.keepsDanglingLinks) return Refused(OutputRefusal::DanglingLinkKept);
            return Plain(OutputAction::CreateFile);
        case PlatformTargetKind::OwnStream:
        case PlatformTargetKind::Device:
            if (!facts.file.input) return Plain(OutputAction::WriteDirectly);
            // The input itself: a stream that appends gets the page after
            // it, read whole first; any other would be written over as it
            // is read.
            if (!facts.file.appends) return Refused(OutputRefusal::TheInput);
            return {OutputAction::WriteDirectly, OutputRefusal::None, false, false, true, false};
        case PlatformTargetKind::Folder: return Refused(OutputRefusal::Folder);
        case PlatformTargetKind::Missing:
        case PlatformTargetKind::Unknown: break;
    }
    return Refused(OutputRefusal::Unknown);
}

}  // namespace

OutputPlan PlanOutput(const OutputFacts& facts) {
    OutputPlan plan = Treatment(facts);
    // A page that replaces a file is nobody else's to read until it has the
    // old file's owner and permissions, where copying them opens it up
    // again; elsewhere it starts as any new file there would.
    const bool narrow = plan.keepMetadata && facts.copyGivesAccess;
    plan.firstAccess = narrow ? PlatformFirstAccess::OwnerOnly : PlatformFirstAccess::AsAnyNewFile;
    return plan;
}

bool MayFollowLink(const PlatformLinkFacts& link) {
    return !link.sharedFolder || link.ours || link.foldersOwner;
}

bool MayWriteInPlace(const OutputPlan& plan, TemporarySetback setback) {
    return plan.action == OutputAction::ReplaceFile && plan.inPlaceAllowed &&
           setback != TemporarySetback::Failed;
}

OutputRefusal InPlaceRefusal(const OutputPlan& plan, TemporarySetback setback) {
    const bool wanted = plan.action == OutputAction::ReplaceFile && setback != TemporarySetback::Failed;
    return wanted && !plan.inPlaceAllowed ? OutputRefusal::StandardOutput : OutputRefusal::None;
}

bool MustCheckRoom(const OutputPlan& plan, bool reserved) {
    return plan.action != OutputAction::WriteDirectly && !reserved;
}

TemporaryNumbers::TemporaryNumbers() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    state_ = ((static_cast<std::uint64_t>(wall) << 20) ^ static_cast<std::uint64_t>(steady) ^
              (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)) << 12)) | 1;
}

std::uint32_t TemporaryNumbers::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 32);
}

std::string TemporaryName(std::uint32_t number) {
    static const char kDigits[] = "0123456789abcdef";
    std::string name = ".pxs";
    for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
    return name;
}
