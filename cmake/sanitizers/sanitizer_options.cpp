// Built into the program only when it is sanitized: every run of it, from a
// test or from a script, ends with the sanitizers' own exit code on a report,
// and UndefinedBehaviorSanitizer stops at its first error.
#include "sanitizer_exit.h"

#define PIXSLING_AS_TEXT(value) #value
#define PIXSLING_NUMBER_TEXT(value) PIXSLING_AS_TEXT(value)
#define PIXSLING_EXIT_OPTION "exitcode=" PIXSLING_NUMBER_TEXT(PIXSLING_SANITIZER_EXIT_CODE)

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return PIXSLING_EXIT_OPTION;
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:" PIXSLING_EXIT_OPTION;
}

}  // extern "C"
