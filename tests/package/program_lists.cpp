// Prints one of the program's own lists, one item a line, for the tests of
// lists kept outside the C++ sources (the shell completions):
//   program_lists types   the extension of every image type, without its dot
//   program_lists help    the help text, every page of it
//   program_lists forms   the switch of every form, and "/CSS:" beside
//                         "/CSS" for one that takes an argument
#include <cstdio>
#include <cstring>

#include "convert/image_types.h"
#include "convert/page_forms.h"
#include "help/help_screen.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "types") == 0) {
        for (std::size_t i = 0; i < kImageTypeCount; ++i) {
            for (const char* extension : kImageTypes[i].extensions) {
                if (extension != nullptr) std::printf("%s\n", extension + 1);
            }
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "help") == 0) {
        for (std::int32_t i = 0; i < kHelpLineCount; ++i) std::printf("%s\n", HelpText[i]);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "forms") == 0) {
        for (const PageFormRow& row : kPageForms) {
            if (row.switchName != nullptr) std::printf("%s\n", row.switchName);
            if (row.switchName != nullptr && row.takesArgument) std::printf("%s:\n", row.switchName);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: program_lists types|help|forms\n");
    return 2;
}
