// The safety table: every target and fault we know, with what must come of
// each. Rows that Wine cannot show say why; they run on the POSIX program.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "e2e/safety/safety_row.h"
#include "support/run_process.h"
#include "support/tool_output.h"

namespace {

const char kNoDanglingLinksUnderWine[] =
    "Wine does not see a POSIX link that leads nowhere (it takes it for a missing file) and "
    "cannot make a Windows one (CreateSymbolicLinkW makes nothing)";
const char kNoLinkOwnersUnderWine[] =
    "Wine shows Pixsling.exe a POSIX link as the file it leads to and follows it by itself, so "
    "neither the tool nor the kernel's protection of links in a sticky folder sees whose link it is";
const char kNoAclsUnderWine[] = "Wine stores no ACLs or extended attributes of a Windows file";
// Windows programs have no such attribute to ask for; a Windows folder that
// lets files be made but not removed refuses the temporary file at once,
// since its right to be deleted is asked for when it is made, which Wine
// grants whatever the Linux attribute says.
const char kAppendOnlyFaultUnderWine[] =
    "chattr +a is a Linux attribute that no Windows call reports and Wine does not honour when "
    "a file is made: Pixsling.exe is let make its temporary file there, then can neither rename "
    "nor remove it";
const char kNoOwnersUnderWine[] = "Windows files have no POSIX owner, group or set-ID bits";
const char kNoSuchSignalUnderWine[] =
    "Windows has no such signal: Wine turns SIGINT alone into a console event (Ctrl-C)";
const char kNoIgnoredSignalsUnderWine[] =
    "a Windows process inherits no ignored signals: Wine sets its own handlers whatever it was "
    "started with";

const char kRenamesRefusedOnlyOnPosix[] =
    "the link that stands in for a rename that must not replace is the POSIX program's own "
    "step; Pixsling.exe asks MoveFileExW, whichever way Wine carries it out";

const std::string kNoSpace = "No space left on device";
const std::string kWineNoSpace = "Disk full.";

SafetyRow Row(const std::string& name, const std::string& target,
              const std::vector<std::string>& switches, const Outcome& expected) {
    SafetyRow row;
    row.name = name;
    row.target = target;
    row.switches = switches;
    row.expected = expected;
    return row;
}

SafetyRow PosixOnly(SafetyRow row, const char* why) {
    row.runs = Runs::PosixOnly;
    row.whyNotUnderWine = why;
    return row;
}

Outcome Written(const std::string& checked = "") {
    Outcome outcome;
    outcome.checked = checked;
    return outcome;
}

Outcome RefusedAsExisting(const std::string& checked = "", Left left = Left::Unchanged) {
    Outcome outcome;
    outcome.exitCode = 2;
    outcome.alreadyExists = true;
    outcome.checked = checked;
    outcome.left = left;
    return outcome;
}

Outcome CannotWrite(const std::string& posixReason, const std::string& wineReason,
                    Left left = Left::Unchanged, const std::string& checked = "") {
    Outcome outcome;
    outcome.exitCode = 2;
    outcome.posixReason = posixReason;
    outcome.wineReason = wineReason;
    outcome.left = left;
    outcome.checked = checked;
    return outcome;
}

std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }

unsigned ModeOf(const std::string& path);

void SampleAndOld(Scene& scene, const std::string& target) {
    scene.Write("a.jpg", Sample());
    scene.Write(target, "keep me");
}

void SampleOnly(Scene& scene) { scene.Write("a.jpg", Sample()); }

// ---- Plain targets -----------------------------------------------------------
void AddPlainTargets(std::vector<SafetyRow>& rows) {
    SafetyRow existing = Row("ExistingFileWithoutY", "out.htm", {}, RefusedAsExisting());
    existing.setUp = [](Scene& scene) { SampleAndOld(scene, "out.htm"); };
    rows.push_back(existing);
    SafetyRow replaced = Row("ExistingFileWithY", "out.htm", {"/Y"}, Written());
    replaced.setUp = existing.setUp;
    rows.push_back(replaced);
    SafetyRow fresh = Row("NewFile", "new.htm", {}, Written());
    fresh.setUp = SampleOnly;
    rows.push_back(fresh);

    // What the folder holds shows that it was left alone.
    SafetyRow folder = Row("AFolder", "folder.htm", {"/Y"},
                           CannotWrite("It is a folder", "It is a folder", Left::Unchanged,
                                       "folder.htm/inside.txt"));
    folder.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("folder.htm");
        scene.Write("folder.htm/inside.txt", "mine");
    };
    rows.push_back(folder);
    SafetyRow missing = Row("AMissingFolder", "no/such/out.htm", {"/Y"},
                            CannotWrite("No such file or directory", "Path not found.", Left::Nothing));
    missing.setUp = SampleOnly;
    rows.push_back(missing);
}

// The null device: it exists, so it needs /Y, and then takes the page
// directly, leaving nothing in the folder.
void AddDevices(std::vector<SafetyRow>& rows) {
    for (const bool overwrite : {false, true}) {
        Outcome outcome = overwrite ? Written() : RefusedAsExisting();
        outcome.left = Left::Unchanged;  // the device reads empty before and after
        outcome.alsoCheck = [](const Scene& scene) {
            EXPECT_EQ(ListFolder(scene.dir()), std::vector<std::string>{"a.jpg"});
        };
        SafetyRow row = Row(overwrite ? "TheNullDeviceWithY" : "TheNullDeviceWithoutY", "/dev/null",
                            overwrite ? std::vector<std::string>{"/Y"} : std::vector<std::string>{},
                            outcome);
        row.wineTarget = "NUL";
        row.setUp = SampleOnly;
        rows.push_back(row);
    }
}

// ---- Symbolic links -----------------------------------------------------------
// A link is an existing entry, even one that leads nowhere; with /Y the page
// goes where it leads and the link stays.
void AddLinks(std::vector<SafetyRow>& rows) {
    const auto dangling = [](Scene& scene) {
        SampleOnly(scene);
        ASSERT_EQ(symlink("missing.htm", (scene / "d.htm").c_str()), 0);
    };
    const auto linkKept = [](const std::string& link) {
        return [link](const Scene& scene) { EXPECT_TRUE(std::filesystem::is_symlink(scene / link)); };
    };
    SafetyRow refused = Row("ADanglingLinkWithoutY", "d.htm", {},
                            RefusedAsExisting("missing.htm", Left::Nothing));
    refused.setUp = dangling;
    rows.push_back(PosixOnly(refused, kNoDanglingLinksUnderWine));
    Outcome followed = Written("missing.htm");
    followed.alsoCheck = linkKept("d.htm");
    SafetyRow written = Row("ADanglingLinkWithY", "d.htm", {"/Y"}, followed);
    written.setUp = dangling;
    rows.push_back(PosixOnly(written, kNoDanglingLinksUnderWine));

    const auto toAFile = [](Scene& scene) {
        SampleAndOld(scene, "real.htm");
        ASSERT_EQ(symlink("real.htm", (scene / "l.htm").c_str()), 0);
    };
    SafetyRow linkRefused = Row("ALinkToAFileWithoutY", "l.htm", {}, RefusedAsExisting("real.htm"));
    linkRefused.setUp = toAFile;
    rows.push_back(linkRefused);
    Outcome throughLink = Written("real.htm");
    throughLink.alsoCheck = linkKept("l.htm");
    SafetyRow linkWritten = Row("ALinkToAFileWithY", "l.htm", {"/Y"}, throughLink);
    linkWritten.setUp = toAFile;
    rows.push_back(linkWritten);
}

// In a folder open to all (as /tmp is), another user's link never leads a
// page onto a file of ours, as the kernel's own rule for links has it; our
// own link there is followed as anywhere.
void AddSharedFolderLinks(std::vector<SafetyRow>& rows) {
    for (const bool theirs : {true, false}) {
        Outcome outcome = theirs ? CannotWrite("Permission denied", "", Left::Unchanged, "precious.txt")
                                 : Written("precious.txt");
        SafetyRow row = Row(theirs ? "AnotherUsersLinkInASharedFolder" : "OurLinkInASharedFolder",
                            "tmp/out.htm", {"/Y"}, outcome);
        row.needsRoot = true;
        row.setUp = [theirs](Scene& scene) {
            SampleOnly(scene);
            scene.MakeFolder("tmp");
            scene.SetMode("tmp", 01777);
            const std::string precious = scene.Write("precious.txt", "mine");
            ASSERT_EQ(symlink(precious.c_str(), (scene / "tmp/out.htm").c_str()), 0);
            if (theirs) {
                ASSERT_EQ(lchown((scene / "tmp/out.htm").c_str(), 65534, 65534), 0);
            }
        };
        rows.push_back(theirs ? PosixOnly(row, kNoLinkOwnersUnderWine) : row);
    }
}

// ---- Folders that take no temporary file ----------------------------------------
// A read-only folder: the page goes into a writable file itself (an image
// converted onto itself is read whole first); a file nobody may write stays.
void AddReadOnlyFolder(std::vector<SafetyRow>& rows) {
    struct Case {
        const char* name;
        const char* file;
        unsigned mode;
        unsigned folderMode;
        Outcome outcome;
    };
    const Case cases[] = {
        {"AWritableFileInAReadOnlyFolder", "ro/out.htm", 0666, 0555, Written()},
        {"AFileNobodyMayWriteInAReadOnlyFolder", "ro/out.htm", 0644, 0555,
         CannotWrite("Permission denied", "Access denied.")},
        {"AnImageOntoItselfInAReadOnlyFolder", "ro/self.jpg", 0666, 0555, Written()},
        // A folder open to all would let a rename replace it: "/Y" does not.
        {"AFileNobodyMayWriteInAFolderOpenToAll", "ro/out.htm", 0644, 0777,
         CannotWrite("Permission denied", "Access denied.")},
    };
    for (const Case& c : cases) {
        SafetyRow row = Row(c.name, c.file, {"/Y"}, c.outcome);
        const std::string file = c.file;
        const bool self = file == "ro/self.jpg";
        if (self) row.input = file;
        const unsigned mode = c.mode;
        const unsigned folderMode = c.folderMode;
        row.setUp = [file, mode, folderMode, self](Scene& scene) {
            SampleOnly(scene);
            scene.MakeFolder("ro");
            scene.Write(file, self ? Sample() : std::string(5000, 'o'));
            scene.SetMode(file, mode);
            scene.SetMode("ro", folderMode);
        };
        row.asNobody = true;
        rows.push_back(row);
    }
    // The user's own read-only file in the user's own folder: a rename could
    // replace it and keep all it had, but read-only means "do not overwrite".
    SafetyRow own = Row("AReadOnlyFileOfTheUsersOwn", "mine/out.htm", {"/Y"},
                        CannotWrite("Permission denied", "Access denied."));
    own.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("mine");
        scene.Write("mine/out.htm", "keep me");
        scene.SetMode("mine/out.htm", 0444);
        for (const char* name : {"mine", "mine/out.htm"}) {
            ASSERT_EQ(chown((scene / name).c_str(), 65534, 65534), 0);
        }
    };
    own.asNobody = true;
    own.needsRoot = true;
    rows.push_back(own);
}

// An append-only folder would keep a temporary file for good: a replaced
// file is written in place, a new one is refused, and nothing is added.
void AddAppendOnlyFolder(std::vector<SafetyRow>& rows) {
    const auto onlyTheOldFile = [](const Scene& scene) {
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(scene / "log")) {
            entries.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(entries, std::vector<std::string>{"out.htm"});
    };
    const auto setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("log");
        scene.Write("log/out.htm", "OLD");
        ASSERT_TRUE(scene.MakeAppendOnly("log"));
    };
    Outcome inPlace = Written();
    inPlace.alsoCheck = onlyTheOldFile;
    SafetyRow replaced = Row("AFileInAnAppendOnlyFolder", "log/out.htm", {"/Y"}, inPlace);
    Outcome refused = CannotWrite("Operation not permitted", "", Left::Nothing);
    refused.alsoCheck = onlyTheOldFile;
    SafetyRow fresh = Row("ANewFileInAnAppendOnlyFolder", "log/new.htm", {}, refused);
    for (SafetyRow* row : {&replaced, &fresh}) {
        row->setUp = setUp;
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kAppendOnlyFaultUnderWine));
    }
    // A folder its user may write and search but not read is asked about
    // through the only handle it gives.
    SafetyRow unreadable = Row("AFileInAnAppendOnlyFolderThatCannotBeRead", "log/out.htm", {"/Y"}, inPlace);
    unreadable.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("log");
        scene.Write("log/out.htm", "OLD");
        scene.SetMode("log/out.htm", 0666);
        scene.SetMode("log", 0333);
        ASSERT_TRUE(scene.MakeAppendOnly("log"));
    };
    unreadable.asNobody = true;
    unreadable.needsRoot = true;
    rows.push_back(PosixOnly(unreadable, kAppendOnlyFaultUnderWine));
}

// ---- Full disks ---------------------------------------------------------------
// Written in place where no temporary file may be made, the page's size is
// reserved first: a full disk shows while the old file is still whole.
void AddFullDiskInPlace(std::vector<SafetyRow>& rows) {
    SafetyRow row = Row("AFullDiskUnderAFileWrittenInPlace", "disk/out.htm", {"/Y"},
                        CannotWrite(kNoSpace, kWineNoSpace));
    row.input = "big.jpg";
    row.needsRoot = true;
    row.asNobody = true;
    row.setUp = [](Scene& scene) {
        ASSERT_TRUE(scene.Mount("disk", "size=256k"));
        scene.WriteZeros("big.jpg", 1u << 20);
        scene.Write("disk/out.htm", std::string(100000, 'o'));
        scene.SetMode("disk/out.htm", 0666);
        scene.SetMode("disk", 0555);
    };
    rows.push_back(row);
}

// A file system that cannot reserve blocks (ext2) is checked for free
// space instead: a page that does not fit leaves the old file whole.
void AddFullDiskThatCannotReserve(std::vector<SafetyRow>& rows) {
    SafetyRow row = Row("AFullDiskThatCannotReserveUnderAFileWrittenInPlace", "m/d/o.htm", {"/Y"},
                        CannotWrite(kNoSpace, ""));
    row.input = "new.jpg";
    row.needsRoot = true;
    row.setUp = [](Scene& scene) {
        ASSERT_TRUE(scene.MountImage("m", "ext2", 4u << 20));
        scene.WriteZeros("new.jpg", 3u << 20);
        scene.MakeFolder("m/d");
        scene.Write("m/d/o.htm", std::string(100000, 'o'));
        // All but about 1 MiB taken: the page needs some 4 MiB.
        scene.Tool({"/bin/dd", "if=/dev/zero", "of=" + (scene / "m/fill"), "bs=64k", "status=none"});
        const std::string fill = scene / "m/fill";
        std::filesystem::resize_file(fill, std::filesystem::file_size(fill) - (1u << 20));
        ASSERT_TRUE(scene.MakeAppendOnly("m/d"));
    };
    rows.push_back(PosixOnly(row, kAppendOnlyFaultUnderWine));
}

// A disk with no inode left for a temporary file is full, not forbidden: an
// existing file is never written in place there, where a failure part way
// would destroy it, and a new one cannot be made.
void AddNoRoomForATemporaryFile(std::vector<SafetyRow>& rows) {
    const auto setUp = [](Scene& scene) {
        ASSERT_TRUE(scene.Mount("full", "size=1m,nr_inodes=2"));
        SampleOnly(scene);
        scene.Write("full/out.htm", std::string(5000, 'x'));
    };
    SafetyRow refused = Row("NoRoomForATemporaryFileWithoutY", "full/out.htm", {}, RefusedAsExisting());
    SafetyRow replaced = Row("NoRoomForATemporaryFileBesideAFile", "full/out.htm", {"/Y"},
                             CannotWrite(kNoSpace, kWineNoSpace));
    SafetyRow fresh = Row("NoRoomForATemporaryFileForANewFile", "full/new.htm", {"/Y"},
                          CannotWrite(kNoSpace, kWineNoSpace, Left::Nothing));
    for (SafetyRow* row : {&refused, &replaced, &fresh}) {
        row->setUp = setUp;
        row->needsRoot = true;
        rows.push_back(*row);
    }
}

// Room for the temporary file but not for the page, deep in long folder
// names: the old file stays and the temporary file goes.
void AddFullDiskAtALongPath(std::vector<SafetyRow>& rows) {
    const std::string folder = "disk/" + std::string(150, 'f') + "/" + std::string(120, 'g');
    SafetyRow row = Row("AFullDiskAtALongPath", folder + "/out.htm", {"/Y"},
                        CannotWrite(kNoSpace, kWineNoSpace));
    row.input = "big.png";
    row.needsRoot = true;
    row.setUp = [folder](Scene& scene) {
        ASSERT_TRUE(scene.Mount("disk", "size=1m"));
        scene.MakeFolder(folder);
        scene.Write(folder + "/out.htm", "keep me");
        std::string bytes(2 << 20, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 5);
        scene.Write("big.png", bytes);
    };
    rows.push_back(row);
}

// ---- A file system that refuses a rename that must not replace ---------------------
// On bindfs the page is linked in under its name and the temporary name then
// removed; the link, like the rename, never replaces an entry that came
// meanwhile.
void AddNoReplaceRenameRefused(std::vector<SafetyRow>& rows) {
    SafetyRow fresh = Row("ANewFileWhereNoRenameRefusesToReplace", "bound/new.htm", {}, Written());
    fresh.setUp = [](Scene& scene) {
        SampleOnly(scene);
        ASSERT_TRUE(scene.BindFs("bound"));
    };
    SafetyRow appears = Row("AnEntryThatAppearsWhereNoRenameRefusesToReplace", "bound/out.htm", {},
                            RefusedAsExisting("", Left::Appeared));
    appears.input = "big.png";
    appears.during = During::EntryAppears;
    appears.setUp = [](Scene& scene) {
        scene.WriteZeros("big.png", 160u << 20);
        ASSERT_TRUE(scene.BindFs("bound"));
    };
    for (SafetyRow* row : {&fresh, &appears}) {
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kRenamesRefusedOnlyOnPosix));
    }
}

// FAT through FUSE makes no second name of a file, replaces nothing by a
// rename that must not, and refuses to set a file's length to the length it
// has or more: a new page is copied into a new file made under its name (it
// never replaces one), and a file written in place (no permissions can be
// set there) is cut only where the page is shorter. No new file could be
// made there at all before, and no file written in place kept its length.
void AddFatThroughFuse(std::vector<SafetyRow>& rows) {
    const auto setUp = [](Scene& scene) {
        SampleOnly(scene);
        ASSERT_TRUE(scene.FuseFat("fat", 8u << 20));
    };
    SafetyRow fresh = Row("ANewFileOnFatThroughFuse", "fat/new.htm", {}, Written());
    fresh.setUp = setUp;
    SafetyRow shorter = Row("AShorterOldFileOnFatThroughFuse", "fat/out.htm", {"/Y"}, Written());
    shorter.setUp = [setUp](Scene& scene) {
        setUp(scene);
        scene.Write("fat/out.htm", "OLD");
    };
    SafetyRow longer = Row("ALongerOldFileOnFatThroughFuse", "fat/out.htm", {"/Y"}, Written());
    longer.setUp = [setUp](Scene& scene) {
        setUp(scene);
        scene.Write("fat/out.htm", std::string(4000, 'o'));
    };
    for (SafetyRow* row : {&fresh, &shorter, &longer}) {
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kRenamesRefusedOnlyOnPosix));
    }
}

// ---- While the page is written ----------------------------------------------------
void AddMeanwhile(std::vector<SafetyRow>& rows) {
    // Without /Y the page never replaces an entry, not even one that came
    // while it was being written.
    SafetyRow appears = Row("AnEntryThatAppearsMeanwhile", "out.htm", {},
                            RefusedAsExisting("", Left::Appeared));
    appears.input = "big.png";
    appears.during = During::EntryAppears;
    appears.setUp = [](Scene& scene) { scene.WriteZeros("big.png", 160u << 20); };
    rows.push_back(appears);

    // With /Y, an entry that came meanwhile is replaced as one there from
    // the start would be.
    SafetyRow appearsWithY = Row("AnEntryThatAppearsMeanwhileWithY", "out.htm", {"/Y"}, Written());
    appearsWithY.input = "big.png";
    appearsWithY.during = During::EntryAppears;
    appearsWithY.setUp = appears.setUp;
    rows.push_back(appearsWithY);

    // The old file's permissions are taken as it is replaced, not as they
    // were when the run began.
    Outcome narrowKept = Written();
    narrowKept.alsoCheck = [](const Scene& scene) { EXPECT_EQ(ModeOf(scene / "out.htm"), 0600u); };
    SafetyRow narrowed = Row("ATargetNarrowedMeanwhileStaysNarrow", "out.htm", {"/Y"}, narrowKept);
    narrowed.input = "big.png";
    narrowed.during = During::TargetNarrowed;
    narrowed.setUp = [](Scene& scene) {
        scene.WriteZeros("big.png", 64u << 20);
        scene.Write("out.htm", "OLD");
        scene.SetMode("out.htm", 0644);
    };
    rows.push_back(PosixOnly(narrowed, kNoOwnersUnderWine));

    // A file written to while it is read gives no page: the old target stays.
    Outcome noPage = CannotWrite("", "");
    noPage.errorLine = "ERROR: Input file \"big.png\" changed while it was read";
    SafetyRow rewritten = Row("AnInputRewrittenWhileRead", "out.htm", {"/Y"}, noPage);
    rewritten.input = "big.png";
    rewritten.during = During::InputRewritten;
    rewritten.setUp = [](Scene& scene) {
        scene.WriteZeros("big.png", 64u << 20);
        scene.Write("out.htm", "OLD");
    };
    rows.push_back(rewritten);

    // Stopped mid-write (Ctrl-Z in a shell, a debugger) and let go on: the
    // page is written whole and nothing is left beside it.
    SafetyRow suspended = Row("AConversionStoppedAndContinued", "out.htm", {"/Y"}, Written());
    suspended.input = "big.png";
    suspended.during = During::Suspended;
    suspended.setUp = [](Scene& scene) {
        scene.WriteZeros("big.png", 64u << 20);
        scene.Write("out.htm", "OLD");
    };
    rows.push_back(suspended);
}

// Every signal that ends the process by default removes the temporary file,
// those of the program's own faults too when another process sends them
// (SIGSEGV, SIGBUS, SIGFPE and SIGILL only in a build without sanitizers,
// which would report them as the program's own faults); one ignored from the
// start stops nothing.
struct NamedSignal {
    int number;
    const char* name;
};

void AddSignals(std::vector<SafetyRow>& rows) {
    std::vector<NamedSignal> signals = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
                   {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
                   {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"},     {SIGVTALRM, "SIGVTALRM"},
                   {SIGPROF, "SIGPROF"}, {SIGRTMIN + 3, "SIGRTMIN3"}, {SIGIO, "SIGIO"},
                   {SIGPWR, "SIGPWR"},   {SIGABRT, "SIGABRT"},     {SIGTRAP, "SIGTRAP"},
                   {SIGSYS, "SIGSYS"}};
#ifndef PIXSLING_SANITIZED
    signals.insert(signals.end(), {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"},
                                   {SIGILL, "SIGILL"}});
#endif
    for (const auto& s : signals) {
        Outcome ended = CannotWrite("", "");
        ended.endedBySignal = s.number;
        SafetyRow row = Row(std::string("MidWrite") + s.name, "out.htm", {"/Y"}, ended);
        row.input = "big.png";
        row.during = During::Signal;
        row.signal = s.number;
        row.setUp = [](Scene& scene) {
            scene.WriteZeros("big.png", 384u << 20);
            scene.Write("out.htm", "OLD");
        };
        // Under Wine SIGINT is the console's Ctrl-C; SIGTERM and SIGHUP (the
        // terminal running Wine closed) end the process at once, and the
        // temporary file, marked for deletion when it was made, goes as the
        // Wine server closes the dead process's handles.
        const bool underWine = s.number == SIGINT || s.number == SIGTERM || s.number == SIGHUP;
        rows.push_back(underWine ? row : PosixOnly(row, kNoSuchSignalUnderWine));
    }
    for (const auto& s : signals) {
        if (s.number != SIGINT && s.number != SIGTERM && s.number != SIGHUP && s.number != SIGQUIT) continue;
        SafetyRow row = Row(std::string("IgnoredFromTheStart") + s.name, "out.htm", {"/Y"}, Written());
        row.input = "big.png";
        row.during = During::Signal;
        row.signal = s.number;
        row.ignoredFromStart = s.number;
        row.setUp = [](Scene& scene) {
            scene.WriteZeros("big.png", 128u << 20);
            scene.Write("out.htm", "OLD");
        };
        rows.push_back(PosixOnly(row, kNoIgnoredSignalsUnderWine));
    }
}

// ---- What a replaced or new file keeps --------------------------------------------
std::string Run(const Scene& scene, const std::vector<std::string>& command) {
    return RunProcess(command, scene.dir().path()).out;
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A replaced file keeps its ACL and extended attributes; a new file gets
// what the folder's default ACL gives any new file.
void AddAcls(std::vector<SafetyRow>& rows) {
    Outcome kept = Written();
    kept.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(Run(scene, {"/usr/bin/getfacl", "-cp", scene / "acl.htm"}), scene.Noted("acl"));
        EXPECT_EQ(Run(scene, {"/usr/bin/getfattr", "--only-values", "-n", "user.note", scene / "acl.htm"}),
                  "kept");
    };
    SafetyRow replaced = Row("AReplacedFileKeepsItsAcl", "acl.htm", {"/Y"}, kept);
    replaced.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.Write("acl.htm", "OLD");
        scene.SetMode("acl.htm", 0600);
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfacl", "-m", "u:daemon:rw", scene / "acl.htm"}));
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfattr", "-n", "user.note", "-v", "kept", scene / "acl.htm"}));
        scene.Note("acl", Run(scene, {"/usr/bin/getfacl", "-cp", scene / "acl.htm"}));
        ASSERT_NE(scene.Noted("acl").find("user:daemon:rw-"), std::string::npos) << scene.Noted("acl");
    };
    rows.push_back(PosixOnly(replaced, kNoAclsUnderWine));

    Outcome likeTouch = Written();
    likeTouch.alsoCheck = [](const Scene& scene) {
        ASSERT_TRUE(scene.Tool({"/usr/bin/touch", scene / "private/touched"}));
        EXPECT_EQ(ModeOf(scene / "private/new.htm"), ModeOf(scene / "private/touched"));
        EXPECT_EQ(ModeOf(scene / "private/new.htm"), 0600u);
    };
    SafetyRow fresh = Row("ANewFileFollowsTheFoldersDefaultAcl", "private/new.htm", {}, likeTouch);
    fresh.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("private");
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfacl", "-d", "-m", "g::---,o::---", scene / "private"}));
    };
    rows.push_back(fresh);

    // The temporary file inherits the folder's default ACL; the old file
    // had none, so the page must have none either.
    Outcome noneGained = Written();
    noneGained.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(Run(scene, {"/usr/bin/getfacl", "-cp", scene / "shared/old.htm"}), scene.Noted("acl"));
    };
    SafetyRow inherited = Row("AReplacedFileGainsNoAclFromItsFolder", "shared/old.htm", {"/Y"}, noneGained);
    inherited.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("shared");
        scene.Write("shared/old.htm", "SECRET");
        scene.SetMode("shared/old.htm", 0640);
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfacl", "-d", "-m", "u:daemon:rw", scene / "shared"}));
        scene.Note("acl", Run(scene, {"/usr/bin/getfacl", "-cp", scene / "shared/old.htm"}));
        ASSERT_EQ(scene.Noted("acl").find("daemon"), std::string::npos) << scene.Noted("acl");
    };
    rows.push_back(PosixOnly(inherited, kNoAclsUnderWine));
}

// Owner and group stay where they may; set-ID bits never come to mean
// another user.
void AddOwners(std::vector<SafetyRow>& rows) {
    Outcome ownerKept = Written();
    ownerKept.alsoCheck = [](const Scene& scene) {
        struct stat info {};
        ASSERT_EQ(stat((scene / "theirs.htm").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
        EXPECT_EQ(info.st_mode & 07777, 04751u);
    };
    SafetyRow theirs = Row("AnotherUsersFileKeepsItsOwner", "theirs.htm", {"/Y"}, ownerKept);
    theirs.setUp = [](Scene& scene) {
        SampleAndOld(scene, "theirs.htm");
        ASSERT_EQ(chown((scene / "theirs.htm").c_str(), 65534, 65534), 0);
        scene.SetMode("theirs.htm", 04751);
    };

    Outcome setIdDropped = Written();
    setIdDropped.alsoCheck = [](const Scene& scene) {
        struct stat info {};
        ASSERT_EQ(stat((scene / "roots.htm").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0777u);
    };
    // Nobody's page over root's set-ID file in a folder open to all: no
    // rename could leave it root's, so it is written in place, and the
    // system drops the set-ID bits as another user writes it.
    SafetyRow roots = Row("RootsSetIdFileReplacedByAnotherUser", "roots.htm", {"/Y"}, setIdDropped);
    roots.asNobody = true;
    roots.setUp = [](Scene& scene) {
        SampleAndOld(scene, "roots.htm");
        scene.SetMode("roots.htm", 06777);
        ASSERT_EQ(chmod(scene.dir().path().c_str(), 0777), 0);
    };
    for (SafetyRow* row : {&theirs, &roots}) {
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kNoOwnersUnderWine));
    }
}

// ---- What a replacement keeps, where renaming cannot keep it ---------------------
// The page the tool writes from `bytes` on standard input to a plain file.
std::string PageFromStandardInput(const Scene& scene, const std::string& bytes) {
    scene.Write("reference.in", bytes);
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" <reference.in", "sh"};
    const std::vector<std::string> tool = ToolCommand({"-", "reference.htm", "/Q"});
    command.insert(command.end(), tool.begin(), tool.end());
    EXPECT_EQ(RunProcess(command, scene.dir().path()).exitCode, 1);
    return ReadFileBytes(scene / "reference.htm");
}

struct Owners {
    unsigned uid;
    unsigned gid;
    unsigned mode;
};

void ExpectOwners(const std::string& path, const Owners& owners) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_uid, owners.uid) << path;
    EXPECT_EQ(info.st_gid, owners.gid) << path;
    EXPECT_EQ(info.st_mode & 07777, owners.mode) << path;
}

// Another user who may write the file, but could not give a new one its
// owner and group, has it written in place: it stays the owner's, and
// those the owner shut out stay out.
void AddWritersWhoCannotGiveOwners(std::vector<SafetyRow>& rows) {
    Outcome groupKept = Written();
    groupKept.alsoCheck = [](const Scene& scene) { ExpectOwners(scene / "plan.htm", {0, 65534, 0660}); };
    SafetyRow group = Row("AGroupMembersPageKeepsTheOwnerAndGroup", "plan.htm", {"/Y"}, groupKept);
    group.setUp = [](Scene& scene) {
        SampleAndOld(scene, "plan.htm");
        ASSERT_EQ(chown((scene / "plan.htm").c_str(), 0, 65534), 0);
        scene.SetMode("plan.htm", 0660);
        ASSERT_EQ(chmod(scene.dir().path().c_str(), 0777), 0);
    };
    Outcome aclKept = Written();
    aclKept.alsoCheck = [](const Scene& scene) {
        ExpectOwners(scene / "plan.htm", {0, 0, 0660});
        EXPECT_EQ(Run(scene, {"/usr/bin/getfacl", "-cp", scene / "plan.htm"}), scene.Noted("acl"));
    };
    SafetyRow acl = Row("AnAclWritersPageKeepsTheOwnerAndAcl", "plan.htm", {"/Y"}, aclKept);
    acl.setUp = [](Scene& scene) {
        SampleAndOld(scene, "plan.htm");
        scene.SetMode("plan.htm", 0600);
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfacl", "-m", "u:nobody:rw", scene / "plan.htm"}));
        ASSERT_EQ(chmod(scene.dir().path().c_str(), 0777), 0);
        scene.Note("acl", Run(scene, {"/usr/bin/getfacl", "-cp", scene / "plan.htm"}));
    };
    // As another user, "/Y" over root's file that anyone may write, in a
    // sticky folder where only its owner may replace it: written in place.
    Outcome stickyKept = Written();
    stickyKept.alsoCheck = [](const Scene& scene) { ExpectOwners(scene / "tmp/out.htm", {0, 0, 0666}); };
    SafetyRow sticky = Row("RootsFileInAStickyFolderWrittenByAnotherUser", "tmp/out.htm", {"/Y"}, stickyKept);
    sticky.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("tmp");
        scene.Write("tmp/out.htm", "OLD");
        scene.SetMode("tmp/out.htm", 0666);
        scene.SetMode("tmp", 01777);
    };
    for (SafetyRow* row : {&group, &acl, &sticky}) {
        row->asNobody = true;
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kNoOwnersUnderWine));
    }
}

// A file with a second name is written in place: both names keep leading
// to the one file, which holds the page.
void AddHardLinks(std::vector<SafetyRow>& rows) {
    Outcome shared = Written();
    shared.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(ReadFileBytes(scene / "other.htm"), ReadFileBytes(scene / "out.htm"));
    };
    SafetyRow row = Row("AFileWithASecondNameStaysOneFile", "out.htm", {"/Y"}, shared);
    row.setUp = [](Scene& scene) {
        SampleAndOld(scene, "out.htm");
        ASSERT_EQ(link((scene / "out.htm").c_str(), (scene / "other.htm").c_str()), 0);
    };
    rows.push_back(row);
}

int InodeFlagsOf(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (file >= 0 && ioctl(file, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (file >= 0) close(file);
    return flags;
}

// The inode flags its owner set on a file (chattr d, A, S, s, u) stay with
// it when the page replaces it; they were dropped.
constexpr int kOwnersFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_SECRM_FL | FS_UNRM_FL;

void AddInodeFlags(std::vector<SafetyRow>& rows) {
    Outcome kept = Written();
    kept.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(InodeFlagsOf(scene / "out.htm") & kOwnersFlags, kOwnersFlags);
    };
    SafetyRow row = Row("AFileWithInodeFlagsKeepsThem", "out.htm", {"/Y"}, kept);
    row.setUp = [](Scene& scene) {
        SampleAndOld(scene, "out.htm");
        ASSERT_TRUE(scene.Tool({"/usr/bin/chattr", "+dASsu", scene / "out.htm"}));
        ASSERT_EQ(InodeFlagsOf(scene / "out.htm") & kOwnersFlags, kOwnersFlags);
    };
    rows.push_back(PosixOnly(row, "Windows files have no inode flags, and Wine keeps none"));
}

// Metadata that cannot be read (no /proc) or written (a failing fsetxattr)
// is never silently left behind: the file is written in place.
void AddMetadataThatCannotBeCopied(std::vector<SafetyRow>& rows) {
    const auto setUp = [](Scene& scene) {
        SampleAndOld(scene, "s.htm");
        scene.SetMode("s.htm", 0600);
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfacl", "-m", "u:daemon:rw,g::---", scene / "s.htm"}));
        ASSERT_TRUE(scene.Tool({"/usr/bin/setfattr", "-n", "user.note", "-v", "kept", scene / "s.htm"}));
        scene.Note("acl", Run(scene, {"/usr/bin/getfacl", "-cp", scene / "s.htm"}));
    };
    Outcome kept = Written();
    kept.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(Run(scene, {"/usr/bin/getfacl", "-cp", scene / "s.htm"}), scene.Noted("acl"));
        EXPECT_EQ(Run(scene, {"/usr/bin/getfattr", "--only-values", "-n", "user.note", scene / "s.htm"}),
                  "kept");
    };
    SafetyRow noProc = Row("MetadataUnreadableWithoutProc", "s.htm", {"/Y"}, kept);
    noProc.wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                      "mount -t tmpfs none /proc && exec \"$@\"", "sh"};
    SafetyRow noSet = Row("MetadataUnwritable", "s.htm", {"/Y"}, kept);
    noSet.wrapper = {"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "inject=fsetxattr:error=ENOSPC"};
    for (SafetyRow* row : {&noProc, &noSet}) {
        row->setUp = setUp;
        row->needsRoot = true;
        rows.push_back(PosixOnly(*row, kNoAclsUnderWine));
    }
}

// ---- Standard input and output as the target ------------------------------------
void AddStandardStreamsAsTarget(std::vector<SafetyRow>& rows) {
    // Standard input is the target, in a folder that takes no temporary
    // file: read whole before the file is rewritten in place.
    Outcome fromItself = Written();
    fromItself.left = Left::Checked;
    fromItself.alsoCheck = [](const Scene& scene) {
        EXPECT_TRUE(ReadFileBytes(scene / "box/page.htm") == PageFromStandardInput(scene, Sample()));
    };
    SafetyRow itself = Row("StandardInputIsTheTargetInAnAppendOnlyFolder", "box/page.htm", {"/Y"}, fromItself);
    itself.input = "-";
    itself.redirections = "<box/page.htm";
    itself.needsRoot = true;
    itself.setUp = [](Scene& scene) {
        scene.MakeFolder("box");
        scene.Write("box/page.htm", Sample());
        ASSERT_TRUE(scene.MakeAppendOnly("box"));
    };
    rows.push_back(PosixOnly(itself, kAppendOnlyFaultUnderWine));

    // Standard input opened for reading and writing, named as the target.
    Outcome theInput = CannotWrite("It is the input, which it would overwrite", "", Left::Unchanged, "a.jpg");
    SafetyRow stdinTarget = Row("StandardInputNamedAsTheTarget", "/dev/stdin", {"/Y"}, theInput);
    stdinTarget.input = "-";
    stdinTarget.redirections = "0<>a.jpg";
    stdinTarget.setUp = SampleOnly;
    rows.push_back(PosixOnly(stdinTarget, "Windows has no /dev/stdin"));

    // Standard output appends to standard input's file, larger than one
    // read: the page of the image as it was is appended, as for a named
    // input.
    const std::string large = Sample() + std::string(3 << 20, 'x');
    Outcome appended = Written();
    appended.left = Left::Checked;
    appended.alsoCheck = [large](const Scene& scene) {
        const std::string page = PageFromStandardInput(scene, large);
        std::string withoutEnd = page.substr(0, page.size() - 2) + "\n";
        if (kUnderWine) withoutEnd = Stdout(withoutEnd);
        EXPECT_TRUE(ReadFileBytes(scene / "a.jpg") == large + withoutEnd);
    };
    SafetyRow appendsToInput = Row("StandardOutputAppendsToStandardInput", "", {}, appended);
    appendsToInput.input = "-";
    appendsToInput.redirections = "<a.jpg >>a.jpg";
    appendsToInput.setUp = [large](Scene& scene) { scene.Write("a.jpg", large); };
    rows.push_back(PosixOnly(appendsToInput,
                             "Wine passes a redirected standard input or output as a handle that tells "
                             "neither its identity nor its size, so the two cannot be seen to be one file"));

    // Standard output opened for reading and writing on the input itself
    // ("1<>a.jpg"), not to append: the page would write over the image
    // without /Y, as the same stream named /dev/stdout may not.
    Outcome overInput = CannotWrite("", "", Left::Unchanged, "a.jpg");
    overInput.errorLine = "ERROR: Standard output is the input file \"a.jpg\", which the page would "
                          "overwrite";
    SafetyRow overwritesInput = Row("StandardOutputWritesOverTheInput", "", {}, overInput);
    overwritesInput.redirections = "1<>a.jpg";
    overwritesInput.setUp = SampleOnly;
    rows.push_back(overwritesInput);
    // The same stream taking only the run's messages, the page going to a
    // file: the title bar and the Reading line went over the image's start.
    Outcome messagesOverInput = CannotWrite("", "", Left::Unchanged, "a.jpg");
    messagesOverInput.errorLine = "ERROR: Standard output is the input file \"a.jpg\", which the run's "
                                  "messages would overwrite";
    SafetyRow messagesOver = Row("StandardOutputTakingMessagesIsTheInput", "out.htm", {}, messagesOverInput);
    messagesOver.quiet = false;
    messagesOver.redirections = "1<>a.jpg";
    messagesOver.setUp = SampleOnly;
    rows.push_back(messagesOver);

    // Standard output is the target written in place: the messages would
    // land in the page.
    Outcome messages = CannotWrite("It is standard output, which takes this run's messages", "",
                                   Left::Checked);
    messages.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(ReadFileBytes(scene / "box/o.htm").find("data:"), std::string::npos);
    };
    SafetyRow intoMessages = Row("StandardOutputIsATargetWrittenInPlace", "box/o.htm", {"/Y"}, messages);
    intoMessages.quiet = false;
    intoMessages.redirections = ">box/o.htm";
    intoMessages.needsRoot = true;
    intoMessages.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("box");
        scene.Write("box/o.htm", "OLD");
        ASSERT_TRUE(scene.MakeAppendOnly("box"));
    };
    rows.push_back(PosixOnly(intoMessages, kAppendOnlyFaultUnderWine));
}

// ---- After the page took the old file's place ------------------------------------
// The rename is done: a failed folder sync is a warning, the page stays and
// the run counts as written.
void AddFailuresAfterTheRename(std::vector<SafetyRow>& rows) {
    Outcome warned = Written();
    warned.errorLine = "WARNING: Output file \"o.htm\" is in place, but may not have reached "
                       "the disk: Input/output error";
    SafetyRow fsync = Row("AFolderSyncFailsAfterTheRename", "o.htm", {"/Y"}, warned);
    fsync.wrapper = {"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "inject=fsync:error=EIO:when=2"};
    fsync.setUp = [](Scene& scene) { SampleAndOld(scene, "o.htm"); };
    rows.push_back(PosixOnly(fsync, "strace injects faults into Linux system calls only"));

    // A folder its user may write but not read is synced through the file
    // system (a failing syncfs shows that it was asked).
    Outcome viaSyncfs = Written("w/o.htm");
    viaSyncfs.errorLine = "WARNING: Output file \"w/o.htm\" is in place, but may not have reached "
                          "the disk: Input/output error";
    SafetyRow unreadable = Row("AFolderThatCannotBeReadIsSyncedAnotherWay", "w/o.htm", {"/Y"}, viaSyncfs);
    unreadable.wrapper = {"/usr/bin/strace", "-f", "-o", "/dev/null", "-e", "inject=syncfs:error=EIO"};
    unreadable.asNobody = true;
    unreadable.needsRoot = true;
    unreadable.setUp = [](Scene& scene) {
        SampleOnly(scene);
        scene.MakeFolder("w");
        scene.Write("w/o.htm", "OLD");
        ASSERT_EQ(chown((scene / "w/o.htm").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((scene / "w").c_str(), 65534, 65534), 0);
        scene.SetMode("w", 0300);
    };
    rows.push_back(PosixOnly(unreadable, "strace injects faults into Linux system calls only"));
}

// ---- An entry swapped for the target while the page is written ----------------------
// In a folder others may write (not sticky), another user puts a link or a
// folder in the target's place meanwhile. The page never goes over it or
// through it: Windows' ReplaceFileW would follow the link and replace the
// file it leads to, a file its maker could not write, and would move the
// folder out of the way. Pixsling.exe under Wine showed both (the link's
// target deleted, the folder renamed to rf*.tmp); the POSIX program's
// rename replaced the link.
const std::string kSwapped =
    "Another entry took its name while the page was written, and was left alone";

void AddSwappedMeanwhile(std::vector<SafetyRow>& rows) {
    const auto setUp = [](Scene& scene) {
        scene.WriteZeros("big.png", 160u << 20);
        scene.MakeFolder("shared");
        scene.Write("shared/out.htm", "OLD");
        scene.SetMode("shared", 0777);
        scene.MakeFolder("locked");
        scene.Write("locked/precious.txt", "mine");
        scene.SetMode("locked", 0755);
    };
    Outcome linkLeft = CannotWrite(kSwapped, kSwapped, Left::Unchanged, "locked/precious.txt");
    linkLeft.alsoCheck = [](const Scene& scene) {
        EXPECT_TRUE(std::filesystem::is_symlink(scene / "shared/out.htm"));
    };
    SafetyRow link = Row("ALinkSwappedInForTheTargetMeanwhile", "shared/out.htm", {"/Y"}, linkLeft);
    link.swap = [](const Scene& scene) {
        ASSERT_EQ(unlink((scene / "shared/out.htm").c_str()), 0);
        ASSERT_EQ(symlink((scene / "locked/precious.txt").c_str(), (scene / "shared/out.htm").c_str()), 0);
    };
    Outcome folderLeft = CannotWrite(kSwapped, kSwapped, Left::Checked, "shared/out.htm/inside.txt");
    folderLeft.alsoCheck = [](const Scene& scene) {
        EXPECT_EQ(ReadFileBytes(scene / "shared/out.htm/inside.txt"), "mine");
    };
    SafetyRow folder = Row("AFolderSwappedInForTheTargetMeanwhile", "shared/out.htm", {"/Y"}, folderLeft);
    folder.swap = [](const Scene& scene) {
        ASSERT_EQ(unlink((scene / "shared/out.htm").c_str()), 0);
        scene.MakeFolder("shared/out.htm");
        scene.Write("shared/out.htm/inside.txt", "mine");
    };
    // No target at the start; another user plants a link by its name
    // while the page is written, in a folder open to all. The page went to
    // a new file named after the link's target, in the output's folder.
    Outcome plantedLeft = CannotWrite(kSwapped, kSwapped, Left::Checked, "shared/new.htm");
    plantedLeft.alsoCheck = [](const Scene& scene) {
        EXPECT_TRUE(std::filesystem::is_symlink(scene / "shared/new.htm"));
        EXPECT_EQ(ReadFileBytes(scene / "locked/precious.txt"), "mine");
        EXPECT_FALSE(std::filesystem::exists(scene / "shared/precious.txt"));
    };
    SafetyRow planted = Row("ALinkPlantedWhereNoTargetWasMeanwhile", "shared/new.htm", {"/Y"}, plantedLeft);
    planted.swap = [](const Scene& scene) {
        ASSERT_EQ(symlink((scene / "locked/precious.txt").c_str(), (scene / "shared/new.htm").c_str()), 0);
    };
    for (SafetyRow* row : {&link, &folder, &planted}) {
        row->input = "big.png";
        row->during = During::Swapped;
        row->setUp = setUp;
        rows.push_back(*row);
    }
}

// Standard output writes to a second name of the target: written in place,
// the run's messages would land in the page. Under Wine, Pixsling.exe
// cannot learn the identity of a file a POSIX shell redirected its output
// to; it must take it for the target, not for another file.
void AddStandardOutputAsASecondName(std::vector<SafetyRow>& rows) {
    Outcome refused = CannotWrite("It is standard output, which takes this run's messages",
                                  "It is standard output, which takes this run's messages", Left::Checked);
    refused.alsoCheck = [](const Scene& scene) {
        const std::string page = ReadFileBytes(scene / "page.htm");
        EXPECT_EQ(page.find("data:"), std::string::npos) << page;
        EXPECT_EQ(ReadFileBytes(scene / "other.htm"), page);
    };
    SafetyRow row = Row("StandardOutputIsASecondNameOfTheTarget", "page.htm", {"/Y"}, refused);
    row.quiet = false;
    row.redirections = ">page.htm";
    row.setUp = [](Scene& scene) {
        SampleAndOld(scene, "page.htm");
        ASSERT_EQ(link((scene / "page.htm").c_str(), (scene / "other.htm").c_str()), 0);
    };
    rows.push_back(row);
}

// Written in place where the disk cannot reserve (Wine) and the file's path
// is longer than MAX_PATH: the free space is asked all the same, never
// taken as there.
void AddFullDiskInPlaceAtALongPath(std::vector<SafetyRow>& rows) {
    const std::string folder = "disk/" + std::string(150, 'f') + "/" + std::string(120, 'g');
    SafetyRow row = Row("AFullDiskUnderAFileWrittenInPlaceAtALongPath", folder + "/out.htm", {"/Y"},
                        CannotWrite(kNoSpace, kWineNoSpace));
    row.input = "big.jpg";
    row.needsRoot = true;
    row.asNobody = true;
    row.setUp = [folder](Scene& scene) {
        ASSERT_TRUE(scene.Mount("disk", "size=256k"));
        scene.WriteZeros("big.jpg", 1u << 20);
        scene.MakeFolder(folder);
        scene.Write(folder + "/out.htm", std::string(100000, 'o'));
        scene.SetMode(folder + "/out.htm", 0666);
        scene.SetMode(folder, 0555);
    };
    rows.push_back(row);
}

}  // namespace

std::vector<SafetyRow> SafetyRows() {
    std::vector<SafetyRow> rows;
    for (const auto add : {AddPlainTargets, AddDevices, AddLinks, AddSharedFolderLinks,
                           AddReadOnlyFolder, AddAppendOnlyFolder, AddFullDiskInPlace,
                           AddFullDiskThatCannotReserve,
                           AddNoRoomForATemporaryFile, AddFullDiskAtALongPath, AddNoReplaceRenameRefused,
                           AddMeanwhile,
                           AddSignals, AddAcls, AddOwners, AddWritersWhoCannotGiveOwners,
                           AddHardLinks, AddInodeFlags, AddMetadataThatCannotBeCopied,
                           AddStandardStreamsAsTarget,
                           AddFailuresAfterTheRename, AddSwappedMeanwhile,
                           AddStandardOutputAsASecondName, AddFullDiskInPlaceAtALongPath,
                           AddFatThroughFuse}) {
        add(rows);
    }
    return rows;
}
