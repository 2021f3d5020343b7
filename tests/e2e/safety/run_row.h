// Runs a safety row's command in its scene: plainly, or watched while it
// writes so that something can happen meanwhile.
#pragma once

#include <string>
#include <vector>

#include "e2e/safety/safety_row.h"
#include "support/run_process.h"

// A path as the program under test is given it: Pixsling.exe takes '\'.
std::string Typed(const std::string& path);
// The target as typed on the command line.
std::string TypedTarget(const SafetyRow& row);

// The row's command run to its end in the scene.
ProcessResult RunRow(const SafetyRow& row, const Scene& scene);

// The names of temporary files (".pxs...") anywhere in the scene's folder.
std::vector<std::string> Leftovers(const Scene& scene);
