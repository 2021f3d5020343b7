// The Base64 encoder on 64 MiB at width 72, against a memcpy of the same
// size in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/base64.h"
#include "convert/base64_loops.h"

namespace {

// 64 << 20 is 67,108,864 bytes; every benchmark here encodes or copies exactly this many input
// bytes per iteration.
constexpr std::size_t kSize = 64u << 20;

// Runs `measure` with the loop of that name in use, or skips it where the
// processor has no such loop; the fastest is in use again afterwards.
void WithLoop(benchmark::State& state, const char* name, void (*measure)(benchmark::State&)) {
    // The first loop in this list is the one restored after measuring, so the list's order decides
    // which loop later benchmarks use.
    const std::vector<Base64Loop> loops = Base64LoopsHere();
    const auto found = std::find_if(loops.begin(), loops.end(), [&](const Base64Loop& loop) {
        // The loop's name is a C string, so it is wrapped in std::string to compare contents
        // rather than pointers.
        return std::string(loop.name) == name;
    });
    if (found == loops.end()) {
        state.SkipWithError("this processor has no such loop");
        return;
    }
    // This is a global switch, so restoring the loop afterwards keeps every later benchmark on the
    // first loop in the list.
    UseBase64Loop(found->encode);
    measure(state);
    UseBase64Loop(loops.front().encode);
}

const std::vector<unsigned char>& Input() {
    // Built once, on the first call, and shared by all benchmarks, so generating 64 MiB stays out
    // of every timed loop; the fixed seed 7 gives the same bytes in every run, and the cast keeps
    // only the low byte of each 32-bit draw.
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> data(kSize);
        std::mt19937 random(7);
        for (auto& b : data) b = static_cast<unsigned char>(random());
        return data;
    }();
    return bytes;
}

void EncodeString64At72(benchmark::State& state) {
    const auto& input = Input();
    for (auto _ : state) {
        // The text is freed at the end of each iteration, so every iteration pays for whatever
        // allocation EncodeString64 makes and for touching new memory.
        char* text = nullptr;
        benchmark::DoNotOptimize(
            EncodeString64(input.data(), &text, static_cast<std::int32_t>(input.size()), 72, 1));
        std::free(text);
    }
    // Input bytes are counted, not output text, so the rate compares directly with the memcpy
    // benchmarks over the same kSize.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// The encoder's loop alone, into memory that is already mapped.
void EncodeIntoMappedMemory(benchmark::State& state) {
    const auto& input = Input();
    // Filling with 'x' writes every page before timing, so the timed loop meets no first-touch
    // faults.
    std::vector<char> text(static_cast<std::size_t>(Base64TextSize(kSize, 72)), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeBase64Into(input.data(), kSize, 72, 1, text.data()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void EncodeIntoMappedMemoryPlainLoop(benchmark::State& state) {
    WithLoop(state, "plain", EncodeIntoMappedMemory);
}

// A copy of the input into memory that is already mapped.
void MemcpySameSize(benchmark::State& state) {
    const auto& input = Input();
    // Filled with 1 for the same reason: the pages are mapped before the timed copies.
    std::vector<unsigned char> copy(kSize, 1);
    for (auto _ : state) {
        std::memcpy(copy.data(), input.data(), kSize);
        // Without these two calls the compiler could drop a copy whose result is never read.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
// What the conversion does: the input a chunk at a time through one reused
// 64 KiB buffer (its text, at width 72).
void EncodeThroughReusedBufferAt(benchmark::State& state, std::int32_t width) {
    const auto& input = Input();
    // Base64 makes 48 KiB of input into 64 KiB of text before line breaks (4 characters per 3
    // bytes); the chunk length is derived from that and the width, and Base64ChunkBound sizes the
    // one buffer reused for every chunk.
    const std::size_t chunk = Base64ChunkLength(width, 48 * 1024);
    std::vector<char> text(Base64ChunkBound(chunk));
    for (auto _ : state) {
        // A new stream each pass, so no state left by the previous pass's final chunk carries
        // over.
        Base64Stream stream = StartBase64Stream(width, 1);
        for (std::size_t at = 0; at < kSize; at += chunk) {
            // The last chunk may be short: were chunk 49,152, 1,365 full chunks would leave 16,384
            // bytes, and only there does at + length == kSize mark the final chunk.
            const std::size_t length = std::min(chunk, kSize - at);
            benchmark::DoNotOptimize(
                EncodeBase64Chunk(&stream, input.data() + at, length, at + length == kSize, text.data()));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void EncodeThroughReusedBuffer(benchmark::State& state) { EncodeThroughReusedBufferAt(state, 72); }

// Without line breaks: what the breaks cost.
void EncodeThroughReusedBufferUnbroken(benchmark::State& state) {
    EncodeThroughReusedBufferAt(state, 0);
}

// The width-72 stream, but through the loop named "avx2".
void EncodeThroughReusedBufferAvx2(benchmark::State& state) {
    WithLoop(state, "avx2", EncodeThroughReusedBuffer);
}

void EncodeThroughReusedBufferPlainLoop(benchmark::State& state) {
    WithLoop(state, "plain", EncodeThroughReusedBuffer);
}

// The same input copied through the same 64 KiB buffer.
void MemcpyThroughReusedBuffer(benchmark::State& state) {
    const auto& input = Input();
    constexpr std::size_t kBuffer = 64 * 1024;
    std::vector<unsigned char> buffer(kBuffer);
    for (auto _ : state) {
        for (std::size_t at = 0; at < kSize; at += kBuffer) {
            std::memcpy(buffer.data(), input.data() + at, std::min(kBuffer, kSize - at));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// Each benchmark runs for at least 2 seconds and reports in milliseconds; MinTime also appends
// "/min_time:2.000" to the name, which main looks up.
BENCHMARK(EncodeThroughReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeThroughReusedBufferUnbroken)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeThroughReusedBufferAvx2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeThroughReusedBufferPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MemcpyThroughReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeString64At72)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeIntoMappedMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EncodeIntoMappedMemoryPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MemcpySameSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's input rate so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Rates are recorded before the console prints the runs, from the bytes_per_second counter
    // that SetBytesProcessed yields; a run without that counter is left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto found = run.counters.find("bytes_per_second");
            if (found != run.counters.end()) rates[run.benchmark_name()] = found->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] yields 0 for a name that was never reported (filtered out or skipped), so the
    // check below then prints nothing.
    const double streamed = reporter.rates["EncodeThroughReusedBuffer/min_time:2.000"];
    const double copied = reporter.rates["MemcpyThroughReusedBuffer/min_time:2.000"];
    if (streamed > 0 && copied > 0) {
        // Example: an encoder at 2.4e9 and a memcpy at 9.6e9 bytes per second print 2.40, 9.60 and
        // 0.25.
        std::printf("through a 64 KiB buffer: encoder %.2f GB/s, memcpy %.2f GB/s, encoder/memcpy %.2f\n",
                    streamed / 1e9, copied / 1e9, streamed / copied);
    }
    const double encoder = reporter.rates["EncodeString64At72/min_time:2.000"];
    const double copy = reporter.rates["MemcpySameSize/min_time:2.000"];
    if (encoder > 0 && copy > 0) {
        std::printf("whole: EncodeString64 %.2f GB/s, memcpy %.2f GB/s, ratio %.2f\n", encoder / 1e9,
                    copy / 1e9, encoder / copy);
    }
    return 0;
}
