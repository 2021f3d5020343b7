// A sanitized program that found an error has not done what a test saw it
// do: its report fails the test, whatever else the run looked like.
#pragma once

#include <string>

// True when a run's standard error holds a sanitizer's report or the run
// ended with the sanitizers' exit code.
bool HoldsSanitizerReport(const std::string& errorOutput, int exitCode);

// Adds a failure to the running test, naming `program`, when the run holds a
// sanitizer's report.
void ExpectNoSanitizerReport(const std::string& program, const std::string& errorOutput,
                             int exitCode);
