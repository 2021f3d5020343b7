#include "app/page_output.h"

namespace {

OutputOutcome Failed(unsigned long error) { return {OutputStatus::Failed, OutputRefusal::None, error}; }

class KnownSize : public PageMeasure {
public:
    explicit KnownSize(std::uint64_t size) : size_(size) {}
    bool Measure(std::uint64_t* size) override {
        *size = size_;
        return true;
    }

private:
    std::uint64_t size_;
};

void Release(PageOutput* output) {
    if (output->file != nullptr) PlatformReleaseOutput(output->file);
    if (output->target != nullptr) PlatformReleaseTarget(output->target);
    output->file = nullptr;
    output->target = nullptr;
}

// A temporary file beside the target; in the target itself only where the
// policy allows it. The reason given is the temporary file's.
PlatformOutputFile* OpenBeside(PageOutput* output, PageMeasure* pageSize, OutputOutcome* outcome) {
    PlatformCreated created = PlatformCreated::Failed;
    PlatformOutputFile* file = PlatformCreateTemporary(output->target, output->plan.keepMetadata, &created);
    if (file != nullptr) {
        output->temporary = true;
        if (output->plan.keepMetadata) PlatformCopyMetadata(file, output->target);
        return file;
    }
    const unsigned long error = PlatformLastError();
    if (!MayWriteInPlace(output->plan, created)) {
        *outcome = Failed(error);
        return nullptr;
    }
    std::uint64_t size = 0;
    if (!pageSize->Measure(&size)) {
        outcome->status = OutputStatus::Unmeasured;
        return nullptr;
    }
    file = PlatformOpenInPlace(output->target, size);
    if (file == nullptr) *outcome = Failed(PlatformLastError());
    return file;
}

PlatformOutputFile* OpenFor(PageOutput* output, PageMeasure* pageSize, OutputOutcome* outcome) {
    if (output->plan.action == OutputAction::WriteDirectly) {
        PlatformOutputFile* file = PlatformOpenDirect(output->target);
        if (file == nullptr) *outcome = Failed(PlatformLastError());
        return file;
    }
    return OpenBeside(output, pageSize, outcome);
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
    output->target = PlatformExamineTarget(path);
    if (output->target == nullptr) return Failed(PlatformLastError());
    const unsigned long writeRefusal = PlatformWriteRefusal(output->target);
    output->plan = PlanOutput({PlatformKindOfTarget(output->target), overwrite,
                               PlatformKeepsDanglingLinks(), writeRefusal == 0});
    OutputOutcome outcome;
    if (output->plan.action == OutputAction::AlreadyExists) {
        outcome.status = OutputStatus::Exists;
    } else if (output->plan.action == OutputAction::Refuse) {
        outcome = {OutputStatus::Refused, output->plan.refusal, 0};
        if (outcome.refusal == OutputRefusal::Unknown) {
            outcome.error = PlatformTargetError(output->target);
        } else if (outcome.refusal == OutputRefusal::NotWritable) {
            outcome.error = writeRefusal;
        }
    } else {
        output->file = OpenFor(output, pageSize, &outcome);
        if (outcome.status == OutputStatus::Done && output->plan.durable) {
            PlatformStartWriteBack(output->file);
        }
    }
    if (outcome.status != OutputStatus::Done) Release(output);
    return outcome;
}

OutputOutcome FinishPageOutput(PageOutput* output) {
    OutputOutcome outcome;
    if (!PlatformCompleteOutput(output->file, output->plan.durable)) {
        outcome = Failed(PlatformLastError());
    } else if (output->temporary) {
        const bool replace = output->plan.action == OutputAction::ReplaceFile;
        switch (PlatformPlaceTemporary(output->file, output->target, replace, output->plan.durable)) {
            case PlatformPlaced::Placed: break;
            case PlatformPlaced::Exists: outcome.status = OutputStatus::Exists; break;
            case PlatformPlaced::Failed: outcome = Failed(PlatformLastError()); break;
        }
    }
    Release(output);
    return outcome;
}

void AbandonPageOutput(PageOutput* output) { Release(output); }
