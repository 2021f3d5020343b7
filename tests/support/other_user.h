// Running the program as another user ("nobody") when the tests run as root.
#pragma once

#include <string>
#include <vector>

bool IsRoot();

// `command` as the user "nobody" when we are root, else as ourselves (whom
// permissions bind anyway). Any part that is `program` becomes a copy of it
// in `folder`, where that user can reach it: the checkout may lie in a
// folder only its owner may enter.
std::vector<std::string> AsOtherUser(std::vector<std::string> command, const std::string& program,
                                     const std::string& folder);
