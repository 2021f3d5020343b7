// The tool's name and version. The build reads the version from this line
// for the packages and the Windows version resource: keep its form.
#pragma once

constexpr char kToolName[] = "Pixsling";
constexpr char kToolVersion[] = "1.05";
