// An input file as the POSIX back end holds it.
#pragma once

#include <sys/stat.h>

struct PlatformInputFile {
    int descriptor;
    bool owned;  // closed on release; standard input stays the process's
    // What the open descriptor was when it was opened: its kind and identity
    // never change, and its first stamp is taken from it.
    struct stat opened;
    bool openedStampTaken;
};
