// What happens to a page's target: one decision over what the platform saw
// of it, the same on every system. The back ends only carry it out.
#pragma once

#include "platform/platform.h"

enum class OutputAction {
    AlreadyExists,  // an entry is there and "/Y" was not given
    Refuse,         // no page can go there; OutputPlan::refusal says why
    WriteDirectly,  // a stream or a device, which no temporary file can stand for
    CreateFile,     // a temporary file, put in place without replacing anything
    ReplaceFile,    // a temporary file, put over the existing file
};

enum class OutputRefusal {
    None,
    Unknown,             // the look-up failed: the system's reason says why
    Folder,              // a folder is never replaced by a page
    DanglingLinkKept,    // this system cannot write a link's target and keep the link
    NotWritable,         // the file is one this process may not write: the reason is the system's
};

struct OutputPlan {
    OutputAction action;
    OutputRefusal refusal;
    // The page and its new name reach the disk before the call returns: only
    // where an old file is given up for it.
    bool durable;
    // Owner, group, permissions, ACL, extended and file attributes of the
    // replaced file.
    bool keepMetadata;
};

// What the platform saw of a target.
struct OutputFacts {
    PlatformTargetKind kind;
    bool overwrite;           // "/Y"
    bool keepsDanglingLinks;  // a dangling link's target can be made, the link kept
    bool writable;            // an existing file may be written by this process
};

OutputPlan PlanOutput(const OutputFacts& facts);

// Whether a target may be written in place when no temporary file could be
// made beside it: only a file to be replaced, and only where a temporary
// file is refused for lack of permission (a full disk is no such reason:
// writing in place would then destroy the old file).
bool MayWriteInPlace(const OutputPlan& plan, PlatformCreated outcome);
