#!/bin/sh
# Hand-made bugs, each of which a named test must catch. Each is put in turn
# into a scratch copy of the sources (the tree itself is never changed); the
# test named beside it must then fail. A bug that no longer applies (its
# code has moved) fails the script too, so that this list follows the code.
#
#   tests/mutations.sh        from the top of the source tree; needs cmake,
#                             g++ and GoogleTest, as the POSIX build does
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch")
cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DPIXSLING_SANITIZE=OFF \
  -DPIXSLING_FUZZ=OFF -DPIXSLING_TESTS=ON > "$scratch/configure.log"
jobs=$(nproc)
missed=0

# mutate NAME FILE FROM TO TARGET FILTER: FROM (once, literally) becomes TO in
# FILE; the test program TARGET, run for FILTER, must fail.
mutate() {
  name=$1 file=$scratch/$2 target=$5 filter=$6
  cp "$file" "$file.kept"
  FROM=$3 TO=$4 perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$file"
  if cmp -s "$file" "$file.kept"; then
    echo "NOT APPLIED: $name ($2 no longer holds the code)"; missed=1
  elif ! cmake --build "$scratch/build" -j"$jobs" --target "$target" > "$scratch/build.log" 2>&1; then
    echo "NOT BUILT: $name"; tail -n 20 "$scratch/build.log"; missed=1
  elif ! "$scratch/build/tests/$target" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  '; then
    # A test that was renamed or moved would otherwise pass by running nothing.
    echo "NO TEST: $name ($filter names no test of $target)"; missed=1
  elif "$scratch/build/tests/$target" --gtest_filter="$filter" > "$scratch/test.log" 2>&1; then
    echo "MISSED: $name (by $filter)"; missed=1
  else
    echo "caught: $name (by $filter)"
  fi
  mv "$file.kept" "$file"
}

mutate "an extension matched as a prefix" src/app/run_input.cpp \
  'EqualIgnoringCase(extension, accepted, 0)' \
  'EqualIgnoringCase(extension, accepted, static_cast<std::int32_t>(std::strlen(accepted)))' \
  conversion_e2e_test Conversion.AcceptedExtensions
mutate "the size limit off by one" src/convert/file_data.cpp \
  'if (size > static_cast<std::uint64_t>(std::min(most, kLargestCount)))' \
  'if (size >= static_cast<std::uint64_t>(std::min(most, kLargestCount)))' \
  convert_test OpenInput.TheLargestInputOpensAndOneByteMoreIsRefused
mutate "no flush of standard output before a failed load's reason" src/app/messages.cpp \
  'if (stream != stdout) std::fflush(stdout);' '' \
  conversion_e2e_test Conversion.AFailedLoadIsToldAfterTheLinesBeforeIt
mutate "a file read whole without the check of its end" src/convert/file_data.cpp \
  'confirmEnd && PlatformReadInput(file, &extra, 1) != 0' \
  'confirmEnd && PlatformReadInput(file, &extra, 0) != 0' \
  file_faults_test FileFaults.AFileThatChangedSizeGivesNoPage
mutate "SIGQUIT dropped from the signals that remove the temporary file" \
  src/platform/posix/ending_signals.cpp 'SIGHUP, SIGINT, SIGQUIT, SIGTERM' 'SIGHUP, SIGINT, SIGTERM' \
  safety_table_test TargetsAndFaults/SafetyTable.Row/MidWriteSIGQUIT
mutate "keys typed ahead kept at a prompt" src/help/key_prompt.cpp \
  '    PlatformDiscardKeys();
' '' \
  page_text_test Viewer.TheCodeAfterAZeroPrefix
for sweep in EncodeString64.MatchesThePlainEncoderOnRandomInput WritePage.ChunkedPagesMatchTheReference; do
  mutate "widths rounded down to whole groups" src/convert/base64.cpp \
    'return (width + 3) / 4 * 4;' 'return width / 4 * 4;' convert_test "$sweep"
done

# What keeps a user's file safe: each step of writing an output file, undone.
row=TargetsAndFaults/SafetyTable.Row
mutate "an opened file not checked to be the one looked up" src/platform/posix/output_files.cpp \
  'if (descriptor < 0 || IsSeenObject(descriptor, target)) return descriptor;' \
  'if (descriptor >= 0 || !IsSeenObject(descriptor, target)) return descriptor;' \
  output_steps_test OutputSteps.AnotherFileInItsPlaceIsRefused
mutate "the target's folder opened again by its path" src/platform/posix/output_files.cpp \
  'const int folder = target->folder;' \
  'const int folder = open(FolderOf(target->path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);' \
  output_steps_test OutputSteps.AFolderSwappedAfterTheLookUpKeepsThePageInTheFolderSeen
mutate "a rename that replaces where none may" src/platform/posix/system_calls.cpp \
  'renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE)' 'renameat(fromFolder, from, toFolder, to)' \
  safety_table_test "$row/AnEntryThatAppearsMeanwhile"
mutate "a replacement not synced before it takes the old file's place" src/platform/posix/output_files.cpp \
  'if (file->error == 0 && durable) Checked' 'if (file->error == 0 && !durable) Checked' \
  durability_e2e_test RealFileSystems.ACrashRightAfterAReplacementKeepsAWholePage
mutate "/Y over a file the user may not write" src/app/output_policy.cpp \
  'if (!facts.writable) return Refused(OutputRefusal::NotWritable);' '' \
  safety_table_test "$row/AFileNobodyMayWriteInAFolderOpenToAll"
mutate "an ACL inherited from the folder kept" src/platform/posix/file_metadata.cpp \
  'if ((!Has(old, name) || !IsKept(name)) && fremovexattr' 'if ((!Has(old, name) && !IsKept(name)) && fremovexattr' \
  safety_table_test "$row/AReplacedFileGainsNoAclFromItsFolder"
mutate "an append-only folder not told" src/platform/posix/output_files.cpp \
  'if (KeepsEveryEntry(folder)) {' 'if (KeepsEveryEntry(folder) && folder < 0) {' \
  safety_table_test "$row/ANewFileInAnAppendOnlyFolder"
mutate "a file size limit not checked before writing in place" src/platform/posix/output_files.cpp \
  'size > limit.rlim_cur) {' 'size > limit.rlim_cur * 1000) {' \
  file_safety_e2e_test FileSafety.AFileSizeLimitStopsAnInPlaceWriteBeforeItStarts
mutate "a standard descriptor closed at start taken as an output" src/platform/posix/output_files.cpp \
  'WasClosedAtStart(target->stream) ? -1 : ' '' \
  file_safety_e2e_test FileSafety.NamesOfOpenStreamsWriteThroughTheirDescriptor
mutate "an input rewritten while read taken as it is" src/convert/file_data.cpp \
  'return {same ? LoadFailure::None' 'return {same || true ? LoadFailure::None' \
  safety_table_test "$row/AnInputRewrittenWhileRead"
mutate "an in-place write begun before its input is read whole" src/app/conversion_run.cpp \
  'return inMemory || LoadWhole(job_);' 'return inMemory || true;' \
  safety_table_test "$row/StandardInputIsTheTargetInAnAppendOnlyFolder"
mutate "a standard stream that is the input written as the target" src/app/output_policy.cpp \
  'if (!facts.file.appends) return Refused(OutputRefusal::TheInput);' '' \
  safety_table_test "$row/StandardInputNamedAsTheTarget"
mutate "standard output appending to standard input's file while it is read" src/app/conversion_run.cpp \
  'job.input->page.file != nullptr && PlatformInputIsStandardOutput(job.input->page.file);' 'false;' \
  safety_table_test "$row/StandardOutputAppendsToStandardInput"
mutate "standard output's file written in place" src/app/output_policy.cpp \
  'const bool inPlaceAllowed = !file.standardOutput;' 'const bool inPlaceAllowed = true;' \
  safety_table_test "$row/StandardOutputIsATargetWrittenInPlace"
mutate "a file with other names replaced by rename" src/platform/posix/files.cpp \
  'facts.singleLink = object.st_nlink <= 1;' 'facts.singleLink = true;' \
  safety_table_test "$row/AFileWithASecondNameStaysOneFile"
mutate "metadata a temporary file could not take left behind" src/app/page_output.cpp \
  'if (!kept.ok) {
            PlatformReleaseOutput(file);' 'if (false) {
            PlatformReleaseOutput(file);' \
  safety_table_test "$row/MetadataUnwritable"
mutate "free space not checked where blocks cannot be reserved" src/app/output_policy.cpp \
  'return plan.action != OutputAction::WriteDirectly && !reserved;' \
  'return plan.action == OutputAction::WriteDirectly && !reserved;' \
  safety_table_test "$row/AFullDiskThatCannotReserveUnderAFileWrittenInPlace"
mutate "a failed folder sync after the rename not told" src/app/page_output.cpp \
  'case PlatformPlaced::Placed: outcome.syncError = placement.syncError; break;' \
  'case PlatformPlaced::Placed: break;' \
  safety_table_test "$row/AFolderSyncFailsAfterTheRename"
mutate "a folder opened for search only left unsynced" src/platform/posix/output_files.cpp \
  'return syncfs(file.descriptor) == 0 ? 0 : errno;' 'return 0;' \
  safety_table_test "$row/AFolderThatCannotBeReadIsSyncedAnotherWay"
mutate "the old file's metadata taken at the start only" src/app/page_output.cpp \
  'const bool keep = output->temporary && output->plan.keepMetadata;' 'const bool keep = false;' \
  safety_table_test "$row/ATargetNarrowedMeanwhileStaysNarrow"
mutate "an entry that came meanwhile refused despite /Y" src/app/page_output.cpp \
  'outcome = output->overwrite ? PlaceOverNewcomer(output)' 'outcome = false ? PlaceOverNewcomer(output)' \
  safety_table_test "$row/AnEntryThatAppearsMeanwhileWithY"
exit "$missed"
