/*
 * Decides whether a run's standard error or exit code shows a sanitizer's report, and turns such a
 * run into a failure of the running test that prints the whole error output.
 */
#include "support/sanitizer_report.h"

#include <gtest/gtest.h>

#include "sanitizers/sanitizer_exit.h"

bool HoldsSanitizerReport(const std::string& errorOutput, int exitCode) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (errorOutput.find(mark) != std::string::npos) return true;
    }
    // With no mark in the text, the exit code alone still counts as a report.
    return exitCode == kSanitizerExitCode;
}

void ExpectNoSanitizerReport(const std::string& program, const std::string& errorOutput,
                             int exitCode) {
    if (!HoldsSanitizerReport(errorOutput, exitCode)) return;
    ADD_FAILURE() << program << " ended with a sanitizer's report (exit code " << exitCode
                  << "):\n"
                  << errorOutput;
}
