/*
 * Prefixes a command with setpriv so that, under root, it runs with the ids in kNobody as both
 * user and group and with no supplementary groups; otherwise the command passes through unchanged.
 */
#include "support/other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

const char kNobody[] = "65534";

std::string ReachableCopy(const std::string& program, const std::string& folder) {
    const std::string copy = folder + "/.program";
    // The copy is made once per folder and reused by later calls; mode 0755 lets the other user
    // read and run it.
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy_file(program, copy);
        chmod(copy.c_str(), 0755);
    }
    return copy;
}

}  // namespace

bool IsRoot() { return geteuid() == 0; }

std::vector<std::string> AsOtherUser(std::vector<std::string> command, const std::string& program,
                                     const std::string& folder) {
    if (!IsRoot()) return command;
    for (std::string& part : command) {
        if (part == program) part = ReachableCopy(program, folder);
    }
    std::vector<std::string> prefix = {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                                       std::string("--regid=") + kNobody, "--clear-groups"};
    prefix.insert(prefix.end(), command.begin(), command.end());
    return prefix;
}
