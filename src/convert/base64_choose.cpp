// The loop in use: the fastest this processor runs, chosen once.
#include "convert/base64_loops.h"

namespace {

// Picks the Base64 line loop once. The shared pointer loopInUse starts out at ChooseThenEncode, so
// the first EncodeLines call walks kCandidates, fastest first, and stores the first loop whose
// check passes. Every later call goes straight to that stored loop. The plain candidate's check
// always passes, so a loop is always found.
bool EveryProcessor() { return true; }

#ifdef PIXSLING_X86_LOOPS
bool ProcessorHasAvx2() {
    // Fills in the processor data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

bool ProcessorHasAvx512Vbmi() {
    __builtin_cpu_init();
    // All three are needed, because the AVX-512 loop is compiled for avx512f, avx512bw and
    // avx512vbmi together.
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vbmi") != 0;
}
#endif

struct Candidate {
    Base64Loop loop;
    bool (*runsHere)();
};

// Fastest first.
constexpr Candidate kCandidates[] = {
#ifdef PIXSLING_X86_LOOPS
    {{"avx512vbmi", EncodeLinesAvx512}, ProcessorHasAvx512Vbmi},
    {{"avx2", EncodeLinesAvx2}, ProcessorHasAvx2},
#endif
    {{"plain", EncodeLinesPlain}, EveryProcessor},
};

Base64Lines FastestHere() {
    for (const Candidate& candidate : kCandidates) {
        if (candidate.runsHere()) return candidate.loop.encode;
    }
    return EncodeLinesPlain;
}

char* ChooseThenEncode(const unsigned char* data, std::size_t groups, std::size_t perLine,
                       const unsigned char* end, std::int16_t crlf, char* out);

// Set before any code runs, so no encoding can come before the choice:
// the first one makes it.
Base64Lines loopInUse = ChooseThenEncode;

char* ChooseThenEncode(const unsigned char* data, std::size_t groups, std::size_t perLine,
                       const unsigned char* end, std::int16_t crlf, char* out) {
    // The pointer is stored before the call, so later encodings skip the choice.
    loopInUse = FastestHere();
    return loopInUse(data, groups, perLine, end, crlf, out);
}

}  // namespace

std::vector<Base64Loop> Base64LoopsHere() {
    std::vector<Base64Loop> loops;
    // Every loop whose check passes is listed, in kCandidates order, so plain comes last.
    for (const Candidate& candidate : kCandidates) {
        if (candidate.runsHere()) loops.push_back(candidate.loop);
    }
    return loops;
}

// Called before the first encoding, this replaces ChooseThenEncode, and no choice is ever made.
void UseBase64Loop(Base64Lines loop) { loopInUse = loop; }

char* EncodeLines(const unsigned char* data, std::size_t groups, std::size_t perLine,
                  const unsigned char* end, std::int16_t crlf, char* out) {
    return loopInUse(data, groups, perLine, end, crlf, out);
}
