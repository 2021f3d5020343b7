// The tool's name and version, each written once here for every text that
// shows them (the title bar, the help, --version, the console title) and
// for the build, which reads the version from the PIXSLING_VERSION line for
// the packages and the Windows version resource: keep its form.
#pragma once

#define PIXSLING_NAME "Pixsling"
#define PIXSLING_VERSION "1.05"

constexpr char kToolName[] = PIXSLING_NAME;
constexpr char kToolVersion[] = PIXSLING_VERSION;
