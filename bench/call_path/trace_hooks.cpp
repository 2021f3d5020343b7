// Linked into a build compiled with -finstrument-functions: records every
// function entered and left, as addresses, and writes them at exit to the
// file that PIXSLING_CALL_TRACE names ("> address" on entry, "<" on exit),
// each address counted from the program's start, as addr2line reads it.
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" char __executable_start;

namespace {

struct Trace {
    std::vector<std::pair<bool, void*>> events;
    ~Trace() __attribute__((no_instrument_function));
};

Trace::~Trace() {
    const char* path = std::getenv("PIXSLING_CALL_TRACE");
    if (path == nullptr) return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    for (const auto& event : events) {
        if (event.first) {
            const auto offset = static_cast<char*>(event.second) - &__executable_start;
            std::fprintf(file, "> 0x%tx\n", offset);
        } else {
            std::fprintf(file, "<\n");
        }
    }
    std::fclose(file);
}

Trace& Events() __attribute__((no_instrument_function));
Trace& Events() {
    static Trace trace;
    return trace;
}

}  // namespace

extern "C" {
void __cyg_profile_func_enter(void* function, void*) __attribute__((no_instrument_function));
void __cyg_profile_func_exit(void* function, void*) __attribute__((no_instrument_function));

void __cyg_profile_func_enter(void* function, void*) { Events().events.emplace_back(true, function); }
void __cyg_profile_func_exit(void*, void*) { Events().events.emplace_back(false, nullptr); }
}
