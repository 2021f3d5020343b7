#include "app/page_output.h"

#include <cstdint>

namespace {

OutputOutcome Failed(unsigned long error) { return {OutputStatus::Failed, OutputRefusal::None, error, 0}; }

class KnownSize : public PageMeasure {
public:
    explicit KnownSize(std::uint64_t size) : size_(size) {}
    PlatformInputFile* Input() override { return nullptr; }
    bool ReadWhole() override { return true; }
    bool Measure(std::uint64_t* size) override {
        *size = size_;
        return true;
    }

private:
    std::uint64_t size_;
};

// A temporary file under a fresh name, another one while a name is taken.
PlatformResult CreateTemporary(PageOutput* output, PlatformCreated* created, PlatformOutputFile** file) {
    PlatformResult made{false, 0};
    TemporaryNumbers numbers;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string name = TemporaryName(numbers.Next());
        made = PlatformCreateTemporary(output->target, name.c_str(), output->plan.firstAccess,
                                       created, file);
        if (*created != PlatformCreated::Exists) break;
    }
    return made;
}

void Release(PageOutput* output) {
    if (output->file != nullptr) PlatformReleaseOutput(output->file);
    if (output->target != nullptr) PlatformReleaseTarget(output->target);
    output->file = nullptr;
    output->target = nullptr;
}

// The page's blocks are secured before a byte of the old file changes:
// reserved, or, where the system cannot reserve, seen free.
PlatformResult SecureRoom(const PageOutput& output, std::uint64_t size) {
    bool reserved = true;
    const PlatformResult reserve = PlatformReserve(output.file, size, &reserved);
    if (!reserve.ok) return reserve;
    if (!MustCheckRoom(output.plan, reserved)) return reserve;
    return PlatformCheckRoom(output.file, size);
}

// The target itself, once the input is read whole and the page's room is
// secured.
PlatformOutputFile* OpenInPlace(PageOutput* output, PageMeasure* pageSize, OutputOutcome* outcome) {
    std::uint64_t size = 0;
    if (!pageSize->ReadWhole() || !pageSize->Measure(&size)) {
        outcome->status = OutputStatus::Unmeasured;
        return nullptr;
    }
    const PlatformResult opened = PlatformOpenInPlace(output->target, &output->file);
    if (!opened.ok) {
        *outcome = PlatformErrorIsBusy(opened.error)
                       ? OutputOutcome{OutputStatus::Refused, OutputRefusal::Busy, 0, 0}
                       : Failed(opened.error);
        return nullptr;
    }
    const PlatformResult room = SecureRoom(*output, size);
    if (room.ok) return output->file;
    *outcome = Failed(room.error);
    PlatformReleaseOutput(output->file);
    output->file = nullptr;
    return nullptr;
}

// A temporary file beside the target that can carry all the old file has;
// in the target itself only where the policy allows it. The reason given
// is the temporary file's.
PlatformOutputFile* OpenBeside(PageOutput* output, PageMeasure* pageSize, OutputOutcome* outcome) {
    PlatformCreated created = PlatformCreated::Failed;
    const bool replacing = output->plan.keepMetadata;
    PlatformOutputFile* file = nullptr;
    const PlatformResult made = CreateTemporary(output, &created, &file);
    TemporarySetback setback = created == PlatformCreated::NoPermission ? TemporarySetback::NoPermission
                                                                        : TemporarySetback::Failed;
    unsigned long error = made.error;
    if (file != nullptr && replacing) {
        // Tried now, so that a file that cannot carry them is known before
        // the page is written; taken again as the old file is replaced.
        const PlatformResult kept = PlatformCopyMetadata(file, output->target);
        if (!kept.ok) {
            PlatformReleaseOutput(file);
            file = nullptr;
            setback = TemporarySetback::MetadataNotKept;
            error = kept.error;
        }
    }
    if (file != nullptr) {
        output->temporary = true;
        return file;
    }
    if (!MayWriteInPlace(output->plan, setback)) {
        const OutputRefusal refusal = InPlaceRefusal(output->plan, setback);
        *outcome = refusal == OutputRefusal::None ? Failed(error)
                                                  : OutputOutcome{OutputStatus::Refused, refusal, 0, 0};
        return nullptr;
    }
    return OpenInPlace(output, pageSize, outcome);
}

PlatformOutputFile* OpenFor(PageOutput* output, PageMeasure* pageSize, OutputOutcome* outcome) {
    if (output->plan.readWholeFirst && !pageSize->ReadWhole()) {
        outcome->status = OutputStatus::Unmeasured;
        return nullptr;
    }
    switch (output->plan.action) {
        case OutputAction::WriteDirectly: {
            PlatformOutputFile* file = nullptr;
            const PlatformResult opened = PlatformOpenDirect(output->target, &file);
            if (!opened.ok) *outcome = Failed(opened.error);
            return file;
        }
        case OutputAction::WriteInPlace: return OpenInPlace(output, pageSize, outcome);
        default: break;
    }
    return OpenBeside(output, pageSize, outcome);
}

// What the platform saw of a target, for the plan.
OutputFacts FactsOf(const PlatformTarget* target, bool overwrite, unsigned long writeRefusal,
                    PlatformInputFile* input) {
    return {PlatformKindOfTarget(target), overwrite, PlatformKeepsDanglingLinks(), writeRefusal == 0,
            PlatformFactsOfTarget(target, input), PlatformCopyGivesAccess()};
}

OutputOutcome Refusal(const PageOutput& output, unsigned long writeRefusal) {
    OutputOutcome outcome{OutputStatus::Refused, output.plan.refusal, 0, 0};
    if (outcome.refusal == OutputRefusal::Unknown) {
        outcome.error = output.target != nullptr ? PlatformTargetError(output.target)
                                                 : PlatformNoEntryError();
    } else if (outcome.refusal == OutputRefusal::NotWritable) {
        outcome.error = writeRefusal;
    }
    return outcome;
}

}  // namespace

OutputOutcome OpenPageOutput(const char* path, bool overwrite, std::uint64_t pageSize,
                             PageOutput* output) {
    KnownSize size(pageSize);
    return OpenPageOutput(path, overwrite, &size, output);
}

OutputOutcome OpenPageOutput(const char* path, bool overwrite, PageMeasure* pageSize,
                             PageOutput* output) {
    *output = PageOutput{};
    output->path = path;
    output->overwrite = overwrite;
    // A path without a name is not looked up at all.
    OutputFacts facts{PlatformTargetKind::Unknown, overwrite, false, false, {}, false, false};
    unsigned long writeRefusal = 0;
    if (path != nullptr && path[0] != '\0') {
        const PlatformResult examined = PlatformExamineTarget(path, MayFollowLink, &output->target);
        if (!examined.ok) return Failed(examined.error);
        writeRefusal = PlatformWriteRefusal(output->target);
        facts = FactsOf(output->target, overwrite, writeRefusal, pageSize->Input());
    }
    output->plan = PlanOutput(facts);
    OutputOutcome outcome;
    if (output->plan.action == OutputAction::Exists) {
        outcome.status = OutputStatus::Exists;
    } else if (output->plan.action == OutputAction::Refuse) {
        outcome = Refusal(*output, writeRefusal);
    } else {
        output->file = OpenFor(output, pageSize, &outcome);
        if (outcome.status == OutputStatus::Done && output->plan.durable) {
            PlatformStartWriteBack(output->file);
        }
    }
    if (outcome.status != OutputStatus::Done) Release(output);
    return outcome;
}

// The name the page was to replace leads elsewhere now (a link, a folder,
// another file): whoever put it there meant something by it, and a page
// put over it, or through it, could land on a file the user never named.
OutputOutcome SwappedMeanwhile() { return {OutputStatus::Refused, OutputRefusal::Swapped, 0, 0}; }

// A placement that put the page in place is done, with whatever its sync
// afterwards said; any other failed.
OutputOutcome Settled(const PlatformPlacement& placement) {
    if (placement.placed == PlatformPlaced::Swapped) return SwappedMeanwhile();
    if (placement.placed != PlatformPlaced::Placed) return Failed(placement.error);
    return {OutputStatus::Done, OutputRefusal::None, 0, placement.syncError};
}

// The old file went while the page was written, or in the replacement
// itself: the page takes the free name as a new file would, and whatever
// comes by that name meanwhile is left alone.
OutputOutcome PlaceWhereTheOldFileWas(PlatformOutputFile* file, PlatformTarget* target, bool durable) {
    return Settled(PlatformPlaceTemporary(file, target, false, durable));
}

// A link that came meanwhile is never followed: the page would go where
// whoever made it chose, under a name the user never gave.
bool NeverFollowLink(const PlatformLinkFacts&) { return false; }

// An entry that came by the target's name while the page was written: with
// "/Y" it is planned for as it is now, and replaced only where a rename
// keeps all it has; anything else that came (a link, a folder) is left
// alone, as one swapped in for an old file is.
OutputOutcome PlaceOverNewcomer(PageOutput* output) {
    PlatformTarget* now = nullptr;
    const PlatformResult examined = PlatformExamineTarget(output->path, NeverFollowLink, &now);
    if (!examined.ok) return Failed(examined.error);
    const OutputPlan plan = PlanOutput(FactsOf(now, true, PlatformWriteRefusal(now), nullptr));
    OutputOutcome outcome = SwappedMeanwhile();
    if (plan.action == OutputAction::ReplaceFile) {
        const PlatformResult kept = PlatformCopyMetadata(output->file, now);
        const PlatformPlacement placement =
            kept.ok ? PlatformPlaceTemporary(output->file, now, true, plan.durable)
                    : PlatformPlacement{PlatformPlaced::Failed, kept.error, 0};
        outcome = placement.placed == PlatformPlaced::Gone
                      ? PlaceWhereTheOldFileWas(output->file, now, plan.durable)
                      : Settled(placement);
    }
    PlatformReleaseTarget(now);
    return outcome;
}

OutputOutcome FinishPageOutput(PageOutput* output) {
    OutputOutcome outcome;
    // The old file's metadata as it is now, not as it was when the run began.
    const bool keep = output->temporary && output->plan.keepMetadata;
    const PlatformResult kept = keep ? PlatformCopyMetadata(output->file, output->target)
                                     : PlatformResult{true, 0};
    const PlatformResult complete = PlatformCompleteOutput(output->file, output->plan.durable);
    if (!kept.ok) {
        outcome = Failed(kept.error);
    } else if (!complete.ok) {
        outcome = Failed(complete.error);
    } else if (output->temporary) {
        const bool replace = output->plan.action == OutputAction::ReplaceFile;
        const PlatformPlacement placement =
            PlatformPlaceTemporary(output->file, output->target, replace, output->plan.durable);
        switch (placement.placed) {
            case PlatformPlaced::Placed: outcome.syncError = placement.syncError; break;
            case PlatformPlaced::Exists:
                outcome = output->overwrite ? PlaceOverNewcomer(output)
                                            : OutputOutcome{OutputStatus::Exists, OutputRefusal::None, 0, 0};
                break;
            case PlatformPlaced::Gone:
                outcome = PlaceWhereTheOldFileWas(output->file, output->target, output->plan.durable);
                break;
            case PlatformPlaced::Swapped: outcome = SwappedMeanwhile(); break;
            case PlatformPlaced::Failed: outcome = Failed(placement.error); break;
        }
    }
    Release(output);
    return outcome;
}

void AbandonPageOutput(PageOutput* output) { Release(output); }
