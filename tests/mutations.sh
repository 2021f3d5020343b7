#!/usr/bin/env bash
# Hand-made bugs, each of which a named test must catch. Each is put in turn
# into a scratch copy of the sources (the tree itself is never changed); the
# test named beside it must then fail. A bug that no longer applies (its
# code has moved) fails the script too, so that this list follows the code.
#
# The run proves each row's build. The programs a row runs (the tool and the
# row's test program) are built from the clean copy first and hashed; with
# the bug in, their hash must differ from the clean one (else the build did
# not take the bug and the row proves nothing), and once the file is restored
# and rebuilt it must equal the clean one again (else a later row would run
# with this row's bug still built in). The row's test must pass on the clean
# build, so that a test that fails or is skipped anyway never counts as
# catching a bug. Each of these checks failing fails the run.
#
#   tests/mutations.sh [TEXT] from the top of the source tree; needs cmake,
#                             g++ and GoogleTest, as the POSIX build does.
#                             With TEXT, only the rows whose name holds it.
#
# A row: mutate NAME FILE FROM TO TARGET FILTER. Rows are only collected
# where they stand and run at the end of the file, so add them anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$scratch")
# Through a compiler cache where there is one: the files no row changes are
# then compiled once, wherever the copy lies (scripts/test-all.sh fills the
# cache as it builds the tree itself).
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
fi
cmake -S "$scratch" -B "$scratch/build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DPIXSLING_SANITIZE=OFF \
  -DPIXSLING_FUZZ=OFF -DPIXSLING_TESTS=ON > "$scratch/configure.log"
jobs=$(nproc)
names=() files=() froms=() tos=() targets=() filters=()

# mutate NAME FILE FROM TO TARGET FILTER: FROM (once, literally) becomes TO in
# FILE; the test program TARGET, run for FILTER, must fail.
only=${1:-}
mutate() {
  [[ $1 == *"$only"* ]] || return 0
  names+=("$1") files+=("$2") froms+=("$3") tos+=("$4") targets+=("$5") filters+=("$6")
}
mutate "an extension matched as a prefix" src/convert/image_types.cpp \
  'EqualIgnoringCase(extension, known, 0)' 'EqualIgnoringCase(extension, known, 4)' \
  conversion_e2e_test Conversion.AcceptedExtensions
mutate "the size limit off by one" src/convert/file_data.cpp \
  '&& size > static_cast<std::uint64_t>(std::min(most, kLargestCount)))' \
  '&& size >= static_cast<std::uint64_t>(std::min(most, kLargestCount)))' \
  convert_test OpenInput.TheLargestInputOpensAndOneByteMoreIsRefused
mutate "no flush of standard output before a failed load's reason" src/app/messages.cpp \
  'if (stream != stdout) std::fflush(stdout);' '' \
  conversion_e2e_test Conversion.AFailedLoadIsToldAfterTheLinesBeforeIt
mutate "a file read whole without the check of its end" src/convert/file_data.cpp \
  'PlatformReadInput(file, &extra, 1, &got);' \
  'PlatformReadInput(file, &extra, 0, &got);' \
  file_faults_test FileFaults.AFileThatChangedSizeGivesNoPage
mutate "a file held whole in its head encoded without the check of its end" src/convert/page_writer.cpp \
  'if (more >= 0) chunk->count += more;' '' \
  file_faults_test FileFaults.AFileThatChangedSizeGivesNoPage
mutate "a short page's text taken short from the sink's own buffer" src/app/page_sinks.h \
  'void Commit(std::size_t count) override { used_ += count; }' \
  'void Commit(std::size_t count) override { used_ += count / 2; }' \
  conversion_e2e_test Conversion.QuietRunWritesThePageAlone
mutate "the same temporary name tried at every attempt" src/app/output_policy.cpp \
  'state_ ^= state_ << 13;' 'state_ = 1;' \
  output_policy_test OutputPolicy.TemporaryNumbersDifferFromAttemptToAttempt
mutate "a colour set on the terminal forgotten" src/platform/posix/console.cpp \
  'Session().terminal.attributeSet = true;' '' \
  terminal_colours_test TerminalColours.TheScreenReportsThePlainColoursThenTheLastSet
mutate "SIGQUIT dropped from the signals that remove the temporary file" \
  src/platform/posix/ending_signals.cpp 'SIGHUP, SIGINT, SIGQUIT, SIGTERM' 'SIGHUP, SIGINT, SIGTERM' \
  safety_table_test TargetsAndFaults/SafetyTable.Row/MidWriteSIGQUIT
mutate "keys typed ahead kept at a prompt" src/help/key_prompt.cpp \
  '    PlatformDiscardKeys();
' '' \
  page_text_test Viewer.TheCodeAfterAZeroPrefix
mutate "a width switch with no number taken as a width given" src/app/command_line.cpp \
  '    if (std::strlen(argument) < 4) return;' \
  '    settings->widthGiven = true;
    if (std::strlen(argument) < 4) return;' \
  command_line_test ReadArguments.FormSwitchesAndTheirWidth
mutate "an icon's colour count read as its reserved byte" src/convert/image_signature.cpp \
  'b.data[9] == 0' 'b.data[8] == 0' \
  convert_test SniffImageType.EachSignatureAndWhatMerelyResemblesOne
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
mutate "a link followed when the looked-up entry is opened" src/platform/posix/output_files.cpp \
  'O_WRONLY | O_NOFOLLOW | O_NOCTTY' 'O_WRONLY | O_NOCTTY' \
  output_steps_test OutputSteps.ALinkToAFifoSwappedInIsNeitherWaitedForNorOpened
mutate "a swapped entry opened through its link and written" src/platform/posix/output_files.cpp \
  'O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0);
    if (descriptor < 0 || IsSeenObject(descriptor, target)) return descriptor;' \
  'O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    return descriptor;' \
  output_steps_test OutputSteps.AnEntrySwappedForALinkAfterItsLookUpIsRefused
mutate "the target's folder opened again by its path" src/platform/posix/output_files.cpp \
  'const int folder = target->folder;' \
  'const int folder = open(FolderOf(target->path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);' \
  output_steps_test OutputSteps.AFolderSwappedAfterTheLookUpKeepsThePageInTheFolderSeen
mutate "another user's link in a shared folder followed" src/app/output_policy.cpp \
  'return !link.sharedFolder || link.ours || link.foldersOwner;' 'return link.ours || true;' \
  output_policy_test OutputPolicy.LinksInSharedFoldersAreFollowedOnlyWhenOursOrTheFolderOwners
mutate "the link rule not asked of a link followed by hand" src/platform/posix/output_target.cpp \
  'if (!mayFollow(link)) return Refuse(target, EACCES);' 'if (!mayFollow(link) && false) return Refuse(target, EACCES);' \
  output_steps_test OutputSteps.EachLinkIsFollowedOnlyAsTheRuleSays
mutate "a replacement's temporary file readable by all before its metadata is copied" src/app/output_policy.cpp \
  'const bool narrow = plan.keepMetadata && facts.copyGivesAccess;' 'const bool narrow = false;' \
  output_policy_test OutputPolicy.OnlyAReplacementStartsPrivateAndOnlyWhereTheCopyOpensItUp
mutate "an empty output path looked up" src/app/output_policy.cpp \
  'if (!facts.named) return Refused(OutputRefusal::Unknown);' '' \
  output_policy_test OutputPolicy.AnEmptyPathIsRefusedAsNamingNothing
mutate "a rename that replaces where none may" src/platform/posix/system_calls.cpp \
  'renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE)' 'renameat(fromFolder, from, toFolder, to)' \
  safety_table_test "$row/AnEntryThatAppearsMeanwhile"
mutate "a replacement not synced before it takes the old file's place" src/platform/posix/output_files.cpp \
  'if (file->error == 0 && durable) Checked' 'if (file->error == 0 && !durable) Checked' \
  durability_e2e_test CrashedXfs.ACrashRightAfterAReplacementKeepsAWholePage
mutate "no folder sync after the rename that replaces a file" src/app/page_output.cpp \
  'PlatformPlaceTemporary(output->file, output->target, replace, output->plan.durable)' \
  'PlatformPlaceTemporary(output->file, output->target, replace, false)' \
  durability_e2e_test CrashedXfs.ACrashThatLosesTheUnwrittenLogKeepsTheReplacement
mutate "/Y over a file the user may not write" src/app/output_policy.cpp \
  'if (!facts.writable) return Refused(OutputRefusal::NotWritable);' '' \
  safety_table_test "$row/AReadOnlyFileOfTheUsersOwn"
mutate "the old file's metadata taken at the start only" src/app/page_output.cpp \
  'const bool keep = output->temporary && output->plan.keepMetadata;' 'const bool keep = false;' \
  safety_table_test "$row/ATargetNarrowedMeanwhileStaysNarrow"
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
mutate "the temporary name kept where a link stands in for the rename" src/platform/posix/system_calls.cpp \
  '    unlinkat(fromFolder, from, 0);
' '' \
  safety_table_test "$row/ANewFileWhereNoRenameRefusesToReplace"
mutate "SIGSEGV dropped from the signals that remove the temporary file" \
  src/platform/posix/ending_signals.cpp 'SIGSEGV, SIGBUS, SIGILL' 'SIGBUS, SIGILL' \
  safety_table_test "$row/MidWriteSIGSEGV"
mutate "SIGBUS dropped from the signals that remove the temporary file" \
  src/platform/posix/ending_signals.cpp 'SIGSEGV, SIGBUS, SIGILL' 'SIGSEGV, SIGILL' \
  safety_table_test "$row/MidWriteSIGBUS"
mutate "an input rewritten while read taken as it is" src/convert/file_data.cpp \
  'return {same ? LoadFailure::None' 'return {same || true ? LoadFailure::None' \
  safety_table_test "$row/AnInputRewrittenWhileRead"
mutate "EXIF orientations 5 to 8 not turning a JPEG" src/convert/jpeg_size.cpp \
  'orientation >= 5 && orientation <= 8' 'orientation >= 5 && orientation <= 4' \
  image_size_test ImageSize.EveryExifOrientationAsIdentifyReadsIt
mutate "a top-down bitmap's negative height taken as no size" src/convert/raster_size.cpp \
  'height < 0 ? -height : height' 'height < 0 ? 0 : height' \
  image_size_test ImageSize.TopDownBitmapIsAsTallAsItsBottomUpTwin
mutate "an icon's first entry taken for its largest" src/convert/raster_size.cpp \
  'if (area > largestArea) {' 'if (largestArea == 0) {' \
  convert_test ImageTypeTable.EachTypeItsExtensionSignatureAndSize
mutate "a Markdown image wrapped at /W" src/convert/page_forms.cpp \
  'Escaping::Markdown, TypeName::Registered, SizeText::None, Wrapping::Never' \
  'Escaping::Markdown, TypeName::Registered, SizeText::None, Wrapping::AtWidth' \
  command_line_test ReadArguments.FormSwitchesAndTheirWidth
mutate "a '#' left in an SVG's text, which ends the URI there" src/convert/svg_text.cpp \
  "c == '%' || c == '#' ||" "c == '%' ||" \
  forms_e2e_test Forms.SvgAsText
mutate "a CSS class that starts with a digit left unescaped" src/convert/form_texts.cpp \
  'IsDigit(c) && (i == 0 ||' 'IsDigit(c) && (i == 99 ||' \
  forms_e2e_test Forms.EachFormFromAFileAndFromAPipe
mutate "a doctype's internal subset ending at its first '>'" src/convert/svg_markup.cpp \
  "} else if (c == '[') {" "} else if (c == '[' && false) {" \
  convert_test SniffImageType.EachSignatureAndWhatMerelyResemblesOne
mutate "a type token put into a URI as it is" src/convert/page_names.cpp \
  'kImagePrefix + PercentEncodeToken(token != nullptr ? token : "")' \
  'kImagePrefix + std::string(token != nullptr ? token : "")' \
  forms_e2e_test Forms.TypeTokensInAUriArePercentEncoded
# Sizes as Chromium shows them (the odd headers of tests/support/odd_images.cpp).
odd=ImageSize.OddHeadersGiveTheSizeChromiumShows
mutate "an EXIF segment after the frame not looked for" src/convert/jpeg_size.cpp \
  'if (exifSeen) return Shown(frame, orientation);' 'return Shown(frame, orientation);' \
  image_size_test "$odd"
mutate "a second EXIF segment read over the first" src/convert/jpeg_size.cpp \
  'if (marker == 0xE1 && !exifSeen && IsExif' 'if (marker == 0xE1 && IsExif' image_size_test "$odd"
mutate "a GIF's first frame taken without its place on the screen" src/convert/raster_size.cpp \
  'const std::uint32_t right = b.Little16(frame + 1) + b.Little16(frame + 5);' \
  'const std::uint32_t right = b.Little16(frame + 5);' image_size_test "$odd"
mutate "a PNG's side past libpng's limit given" src/convert/raster_size.cpp \
  'constexpr DrawLimits kPngLimits{1000000};' 'constexpr DrawLimits kPngLimits{0x7FFFFFFF};' \
  image_size_test "$odd"
mutate "a lossy WebP's scale bits taken as part of its size" src/convert/raster_size.cpp \
  'b.Little16(26) & 0x3FFF, b.Little16(28) & 0x3FFF' 'b.Little16(26), b.Little16(28)' \
  image_size_test "$odd"
mutate "a version 1 ipma read with two-byte item IDs" src/convert/avif_size.cpp \
  'const std::size_t idLength = version < 1 ? 2 : 4;' 'const std::size_t idLength = 2;' \
  image_size_test "$odd"
mutate "an ipma's two-byte property indices read as one byte" src/convert/avif_size.cpp \
  'const bool wideIndex = (b.data[ipma.contents + 3] & 1) != 0;' 'const bool wideIndex = false;' \
  image_size_test "$odd"
mutate "a CSS class cut at the name's first dot" src/convert/page_names.cpp \
  "const std::size_t dot = name->rfind('.');" "const std::size_t dot = name->find('.');" \
  forms_e2e_test Forms.ClassNamesAndControlCharactersInAltText
# A write past the output's buffer: the sanitized tree and the valgrind test
# name it; here the C library's heap checks end the program.
mutate "a short page encoded in place past the end of the output's buffer" src/app/page_sinks.cpp \
  'count <= kBufferSize - used_' 'count <= kBufferSize' \
  forms_e2e_test Forms.ALongAltTextBeforeAShortImage
mutate "the SVG namespace judged only where a name gave the type" src/app/input_plan.cpp \
  'if (IsMarkup(facts.bytesType) && facts.svgRoot == SvgRoot::Missing) {' \
  'if (!facts.extension.empty() && IsMarkup(facts.bytesType) && facts.svgRoot == SvgRoot::Missing) {' \
  forms_e2e_test Forms.WarningsWhenTheNameLiesOrAnSvgWillNotShow

mutate "a page's failed write to standard output, past its stream, not reported" \
  src/app/conversion_run.cpp 'PlatformResult lost = page;' 'PlatformResult lost = {page.ok || true, page.error};' \
  conversion_e2e_test Conversion.LostStandardOutputIsReported
mutate "the reason of the stream's failed flush before the page not kept" src/app/page_sinks.cpp \
  'return Fail({false, PlatformLastError()});' 'return Fail({false, 0});' \
  conversion_e2e_test Conversion.LostStandardOutputIsReported
mutate "standard descriptors closed at start not found" src/platform/posix/held_descriptors.cpp \
  '(standard[descriptor].revents & POLLNVAL) != 0' 'false' \
  startup_test Startup.ClosedStandardDescriptorsAreHeldAndRemembered
mutate "only the last pushed cleanup run on an ending signal" src/platform/posix/ending_signals.cpp \
  'for (int at = ending.count - 1; at >= 0; --at) ending.cleanups[at]();' \
  'if (ending.count > 0) ending.cleanups[ending.count - 1]();' \
  startup_test EndingSignals.EveryCleanupInForceRunsTheLastPushedFirst
mutate "the actions before the first cleanup not put back by the last pop" \
  src/platform/posix/ending_signals.cpp 'if (--ending.count == 0) RestorePrevious(ending);' \
  'if (--ending.count == 0 && ending.count != 0) RestorePrevious(ending);' \
  startup_test EndingSignals.EveryCleanupInForceRunsTheLastPushedFirst

# Standard input and output as the command line names them, and inputs that
# cannot be read.
mutate "'-' in the output's place taken for a file of that name" src/app/command_line.cpp \
  'return std::strcmp(output, kStandardOutputArgument) == 0 ? nullptr : output;' 'return output;' \
  stdin_e2e_test StandardInput.ALoneDashAsOutputIsStandardOutput
mutate "a lone '-' past the output's place counted as an argument" src/app/command_line.cpp \
  'if (standardInput && settings->positionalCount >= 2) continue;' '' \
  command_line_test ReadArguments.ALoneDashAsOutputAndBeyond
mutate "standard input at an offset taken from its file's start" src/convert/file_data.cpp \
  'const std::uint64_t position = PlatformInputPosition(file);' 'const std::uint64_t position = 0;' \
  stdin_e2e_test StandardInput.AFileAtAnOffsetIsReadFromThere
mutate "a closed standard input read as the null device that holds its place" \
  src/platform/posix/input_files.cpp 'if (WasClosedAtStart(STDIN_FILENO)) return' 'if (false) return' \
  stdin_e2e_test StandardInput.AClosedStandardInputSaysSo
mutate "a too-large input refused before its type sets its limit" src/app/input_gathering.cpp \
  'return OpenInput(facts.path, 0, -1, page);' 'return OpenInput(facts.path, 0, 2147483647, page);' \
  stdin_e2e_test StandardInput.ATooLargeInputQuotesItsOwnLimit
mutate "an input without an extension that cannot be opened refused for its type" src/app/input_plan.cpp \
  'if (facts.extension.empty() && opened && !settings.force && !accepted) {' \
  'if (facts.extension.empty() && !settings.force && !accepted) {' \
  stdin_e2e_test StandardInput.AnUnreadableInputWithoutExtensionSaysWhy
mutate "a page shown on a terminal with its name's control characters" src/app/input_gathering.cpp \
  'const bool onScreen = !toFile && PlatformIsTerminal(stdout);' \
  'const bool onScreen = !toFile && !PlatformIsTerminal(stdout);' \
  conventions_term_test Conventions.ControlCharactersInANameNeverDriveTheTerminalFromThePage
mutate "an in-place write begun before its input is read whole" src/app/conversion_run.cpp \
  'return inMemory || LoadWhole(job_);' 'return inMemory || true;' \
  safety_table_test "$row/StandardInputIsTheTargetInAnAppendOnlyFolder"
mutate "a standard stream that is the input written as the target" src/app/output_policy.cpp \
  'if (!facts.file.appends) return Refused(OutputRefusal::TheInput);' '' \
  safety_table_test "$row/StandardInputNamedAsTheTarget"
mutate "standard output appending to standard input's file while it is read" src/app/input_gathering.cpp \
  'facts.pageToStandardOutput && PlatformInputIsStandardOutput(input->page.file);' 'facts.pageToStandardOutput && false;' \
  safety_table_test "$row/StandardOutputAppendsToStandardInput"
mutate "standard output's file written in place" src/app/output_policy.cpp \
  'const bool inPlaceAllowed = !file.standardOutput && !file.standardOutputUnknown;' \
  'const bool inPlaceAllowed = true;' \
  safety_table_test "$row/StandardOutputIsATargetWrittenInPlace"
mutate "a standard output that cannot be identified taken for another file" src/app/output_policy.cpp \
  'const bool inPlaceAllowed = !file.standardOutput && !file.standardOutputUnknown;' \
  'const bool inPlaceAllowed = !file.standardOutput;' \
  output_policy_test "OutputPolicy.*"
mutate "an entry swapped in for the target replaced" src/platform/posix/output_files.cpp \
  'return seen ? PlatformPlaced::Placed : PlatformPlaced::Swapped;' 'return PlatformPlaced::Placed;' \
  safety_table_test "$row/AFolderSwappedInForTheTargetMeanwhile"
mutate "a file with other names replaced by rename" src/platform/posix/output_target.cpp \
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
  'return syncfs(file.kept) == 0 ? 0 : errno;' 'return 0;' \
  safety_table_test "$row/AFolderThatCannotBeReadIsSyncedAnotherWay"
mutate "an entry that came meanwhile refused despite /Y" src/app/page_output.cpp \
  'outcome = output->overwrite ? PlaceOverNewcomer(output)' 'outcome = false ? PlaceOverNewcomer(output)' \
  safety_table_test "$row/AnEntryThatAppearsMeanwhileWithY"
# "/CLIP": nothing half copied, nothing too large sent, offsets exact.
mutate "a helper given the text so far when the input fails" src/app/conversion_run.cpp \
  '    copy.Abandon();' '    copy.Finish(true);' \
  file_faults_test FileFaults.AReadFailingPartWayCopiesNothing
mutate "the terminal's clipboard without its limit" src/app/clipboard_plan.cpp \
  'plan.most = kTerminalClipboardMost;' 'plan.most = 0;' \
  clipboard_test ClipboardPlan.EachSessionItsMethod
mutate "HTML Format's fragment counted from the header's end" src/app/clipboard_texts.cpp \
  'const std::size_t fragment = headerLength + before.size() + sizeof kStartFragment - 1;' \
  'const std::size_t fragment = headerLength + before.size();' \
  clipboard_test HtmlClipboardFormat.OffsetsCutOutTheElement
# Safe under every hand: what the last adversarial passes found.
mutate "spaces left bare in a URI that nothing quotes" src/convert/svg_text.cpp \
  "bool NeedsBareEscape(unsigned char c) { return c == ' ' || " "bool NeedsBareEscape(unsigned char c) { return " \
  forms_e2e_test Forms.SvgAsText
mutate "a /MAX value with a stray suffix taken as a count" src/app/command_line.cpp \
  '        default: return false;' '        default: break;' \
  command_line_test ReadArguments.MostIsAPlainCountOrRefused
mutate "the alt text given reaching a terminal raw" src/app/input_gathering.cpp \
  'if (settings.alt != nullptr) facts->pageAlt = shown(settings.alt);' \
  'if (settings.alt != nullptr) facts->pageAlt = settings.alt;' \
  conventions_term_test Conventions.ControlCharactersInGivenTextsNeverDriveTheTerminal
mutate "a copy read whole never checked for a change" src/convert/input_head.cpp \
  'if (read.failure == LoadFailure::None) read = ConfirmUnchanged(*input);' '' \
  file_faults_test FileFaults.AFileRewrittenWhileItWasReadGivesNoPage
mutate "standard output over the input given the run's messages" src/app/input_gathering.cpp \
  'return used && PlatformStandardOutputOverwrites(facts.standard ? nullptr : facts.path);' \
  'return used && facts.standard && !facts.standard;' \
  safety_table_test "$row/StandardOutputTakingMessagesIsTheInput"
mutate "a link planted by a missing target's name followed" src/app/page_output.cpp \
  'PlatformExamineTarget(output->path, NeverFollowLink, &now)' \
  'PlatformExamineTarget(output->path, MayFollowLink, &now)' \
  safety_table_test "$row/ALinkPlantedWhereNoTargetWasMeanwhile"
mutate "no new file where a file system makes no second name" src/platform/posix/temp_file_guard.cpp \
  'if (replace || !NoSecondNames(errno)) return false;' \
  'if (replace || !NoSecondNames(errno) || true) return false;' \
  safety_table_test "$row/ANewFileOnFatThroughFuse"
mutate "a file written in place cut to the length it has" src/platform/posix/output_files.cpp \
  'const bool cut = fstat(file->descriptor, &info) == 0 && info.st_size == file->written;' \
  'const bool cut = fstat(file->descriptor, &info) != 0;' \
  safety_table_test "$row/AShorterOldFileOnFatThroughFuse"
mutate "a replaced file's inode flags dropped" src/platform/posix/file_metadata.cpp \
  'if (error == 0) error = CopyInodeFlags(descriptor, oldPath);' \
  'if (error == 0 && false) error = CopyInodeFlags(descriptor, oldPath);' \
  safety_table_test "$row/AFileWithInodeFlagsKeepsThem"
# ---- The run -----------------------------------------------------------------
# The tool and the test program TARGET as one hash: an end-to-end row's bug
# is in the tool, a unit row's in the test program.
programs_hash() {
  cat "$scratch/build/pixsling" "$scratch/build/tests/$1" | sha256sum | cut -d' ' -f1
}
build() {
  cmake --build "$scratch/build" -j"$jobs" --target "$@" > "$scratch/build.log" 2>&1
}
run_test() {  # TARGET FILTER; every skip fails, as where all tests must run
  PIXSLING_REQUIRE_ALL=1 "$scratch/build/tests/$1" --gtest_filter="$2" > "$scratch/test.log" 2>&1
}

started=$(date +%s)
if [ ${#names[@]} -eq 0 ]; then echo "No row's name holds '$only'"; exit 1; fi
mapfile -t needed < <(printf '%s\n' "${targets[@]}" | sort -u)
if ! build pixsling "${needed[@]}"; then
  echo "The clean copy does not build"; tail -n 20 "$scratch/build.log"; exit 1
fi
declare -A clean
for target in "${needed[@]}"; do clean[$target]=$(programs_hash "$target"); done

failed=0 caught=0
fail() { echo "$1"; failed=$((failed + 1)); }
for i in "${!names[@]}"; do
  name=${names[$i]} file=$scratch/${files[$i]} target=${targets[$i]} filter=${filters[$i]}
  row_started=$(date +%s)
  listed=$("$scratch/build/tests/$target" --gtest_list_tests --gtest_filter="$filter")
  if ! grep -q '^  ' <<< "$listed"; then
    # A test that was renamed or moved would otherwise pass by running nothing.
    fail "NO TEST: $name ($filter names no test of $target)"; continue
  elif ! run_test "$target" "$filter"; then
    fail "FAILS CLEAN: $name ($filter fails or skips without the bug)"; tail -n 20 "$scratch/test.log"
    continue
  fi
  cp -p "$file" "$file.kept"
  FROM=${froms[$i]} TO=${tos[$i]} perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$file"
  if cmp -s "$file" "$file.kept"; then
    fail "NOT APPLIED: $name (${files[$i]} no longer holds the code)"
  elif ! build "$target"; then
    fail "NOT BUILT: $name"; tail -n 20 "$scratch/build.log"
  elif [ "$(programs_hash "$target")" = "${clean[$target]}" ]; then
    fail "NOT IN THE BUILD: $name (the programs are byte for byte the clean ones)"
  elif run_test "$target" "$filter"; then
    fail "MISSED: $name (by $filter)"
  else
    echo "caught: $name (by $filter, $(( $(date +%s) - row_started )) s)"; caught=$((caught + 1))
  fi
  # A copy, not a move: the restored file is newer than every object built
  # from the bug, so the build takes it again; the hash proves that it did.
  cp "$file.kept" "$file" && rm "$file.kept" && touch "$file"
  if ! build "$target" || [ "$(programs_hash "$target")" != "${clean[$target]}" ]; then
    fail "NOT RESTORED: $name (the rebuilt programs differ from the clean ones)"
    break
  fi
done
echo "mutations: ${#names[@]} rows, $caught caught, $failed failed, $(( $(date +%s) - started )) s"
[ "$failed" -eq 0 ]
