// What happens to a page's target: one decision over what the platform saw
// of it, the same on every system. The back ends only carry it out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

enum class OutputAction {
    Exists,         // an entry is there and "/Y" was not given
    Refuse,         // no page can go there; OutputPlan::refusal says why
    WriteDirectly,  // a stream or a device, which no temporary file can stand for
    CreateFile,     // a temporary file, put in place without replacing anything
    ReplaceFile,    // a temporary file, put over the existing file
    WriteInPlace,   // the existing file itself, rewritten: no rename could keep what it has
};

enum class OutputRefusal {
    None,
    Unknown,             // the look-up failed: the system's reason says why
    Folder,              // a folder is never replaced by a page
    DanglingLinkKept,    // this system cannot write a link's target and keep the link
    NotWritable,         // the file is one this process may not write: the reason is the system's
    StandardOutput,      // written in place, it would take this run's own messages
    TheInput,            // a stream that is the input itself, which it would overwrite as it is read
    Swapped,             // another entry took the file's name while the page was written
    Busy,                // another program holds the file (its lock, or a write not shared)
};

struct OutputPlan {
    OutputAction action;
    OutputRefusal refusal;
    // The page and its new name reach the disk before the call returns: only
    // where an old file is given up for it.
    bool durable;
    // Owner, group, permissions, ACL, extended and file attributes of the
    // replaced file, taken as it is replaced.
    bool keepMetadata;
    // The input is read whole before the target is touched: it is the
    // target, or the target is rewritten in place, where a failed read part
    // way would leave half a page.
    bool readWholeFirst;
    // Where a temporary file turns out impossible, the file may be written
    // in place instead.
    bool inPlaceAllowed;
    // Who may use the temporary file before the old file's metadata is
    // copied to it.
    PlatformFirstAccess firstAccess = PlatformFirstAccess::AsAnyNewFile;
};

// What the platform saw of a target.
struct OutputFacts {
    PlatformTargetKind kind;
    bool overwrite;           // "/Y"
    bool keepsDanglingLinks;  // a dangling link's target can be made, the link kept
    bool writable;            // an existing file may be written by this process
    PlatformFileFacts file;   // an existing file's (or an own stream's) standing
    bool copyGivesAccess = false;  // copying the metadata gives a file the old one's access whole
    bool named = true;             // the path has a name at all: "" names nothing anywhere
};

OutputPlan PlanOutput(const OutputFacts& facts);

// Whether a look-up follows a link on to the target: as the kernel does
// for links it follows itself, one in a sticky folder that anyone may write
// to only when it is ours or the folder owner's, so that another user's
// link in /tmp never leads a page onto a file of ours.
bool MayFollowLink(const PlatformLinkFacts& link);

// Why a temporary file could not stand in for the target.
enum class TemporarySetback {
    NoPermission,    // the folder takes no file that could be removed again
    Failed,          // any other failure: a full disk, a folder out of entries
    MetadataNotKept, // it could not be given the old file's owner, group, ACL or attributes
};

// Whether the target may then be written in place: only a file to be
// replaced, only where renaming is refused or could not keep what the file
// has (a full disk is no such reason: writing in place would then destroy
// the old file), and only where writing in place is safe at all.
bool MayWriteInPlace(const OutputPlan& plan, TemporarySetback setback);
// Why a replacement refused in place gives no page, where the policy says
// rather than the setback's own reason: only standard output's file, which
// would take the run's messages.
OutputRefusal InPlaceRefusal(const OutputPlan& plan, TemporarySetback setback);

// Whether the free space must be checked before writing in place: where the
// system could not reserve the page's blocks.
bool MustCheckRoom(const OutputPlan& plan, bool reserved);

// How many names a temporary file is tried under before it is given up: a
// name is taken by another file only by chance.
constexpr int kTemporaryAttempts = 100;

// A temporary file's name, ".pxs" and the eight hex digits of `number`:
// short, of fixed length whatever the target's name, hidden from a plain
// listing, and the same on every system.
std::string TemporaryName(std::uint32_t number);

// Numbers for those names that differ between runs and between attempts,
// from the clocks and where the sequence lies. Guessing them gains nothing:
// a temporary file is never made over an entry that is there.
class TemporaryNumbers {
public:
    TemporaryNumbers();
    std::uint32_t Next();

private:
    std::uint64_t state_;
};
