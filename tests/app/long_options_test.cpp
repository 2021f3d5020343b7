// "--help" and "--version", the long forms users bring from other tools.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

ArgumentsOutcome Outcome(std::initializer_list<const char*> list) {
    std::vector<std::string> texts{"pixsling"};
    texts.insert(texts.end(), list.begin(), list.end());
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(&text[0]);
    RunSettings settings;
    return ReadArguments(static_cast<int>(pointers.size()), pointers.data(), &settings);
}

}  // namespace

TEST(LongOptions, HelpAndVersionAsWrittenOnly) {
    struct Case { std::initializer_list<const char*> list; ArgumentsOutcome outcome; };
    const Case cases[] = {
        {{"--help"}, ArgumentsOutcome::Help},
        {{"a.jpg", "--help"}, ArgumentsOutcome::Help},
        {{"--version"}, ArgumentsOutcome::Version},
        {{"a.jpg", "out.htm", "/y", "--version"}, ArgumentsOutcome::Version},
        // The first request read decides.
        {{"--version", "/?"}, ArgumentsOutcome::Version},
        {{"/?", "--version"}, ArgumentsOutcome::Help},
        // Other spellings stay unknown switches, ignored as before.
        {{"a.jpg", "--HELP"}, ArgumentsOutcome::Convert},
        {{"a.jpg", "--vers"}, ArgumentsOutcome::Convert},
        {{"a.jpg", "-version"}, ArgumentsOutcome::Convert},
        {{"a.jpg", "/version"}, ArgumentsOutcome::Convert},
        // "--h" is "/-h" after the dash rewrite, no help switch.
        {{"a.jpg", "--h"}, ArgumentsOutcome::Convert},
        {{"a", "b", "c", "d", "e", "f", "--version"}, ArgumentsOutcome::TooManyParameters},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* argument : c.list) shown += std::string(argument) + " ";
        EXPECT_EQ(Outcome(c.list), c.outcome) << shown;
    }
}
