#include "app/page_sinks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

BufferedSink::~BufferedSink() { std::free(buffer_); }

bool BufferedSink::HasBuffer() {
    if (!bufferTried_) {
        bufferTried_ = true;
        buffer_ = static_cast<char*>(std::malloc(kBufferSize));
    }
    return buffer_ != nullptr;
}

bool BufferedSink::Write(const char* bytes, std::size_t count) {
    if (!HasBuffer()) return Put(bytes, count);
    if (count >= kBufferSize) return Flush() && Put(bytes, count);
    if (count > kBufferSize - used_ && !Flush()) return false;
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
    return true;
}

char* BufferedSink::Room(std::size_t count) {
    return HasBuffer() && count <= kBufferSize - used_ ? buffer_ + used_ : nullptr;
}

bool BufferedSink::Flush() {
    const std::size_t count = used_;
    used_ = 0;
    return count == 0 || Put(buffer_, count);
}

bool OutputFileSink::Put(const char* bytes, std::size_t count) {
    const PlatformResult written = PlatformWriteOutput(file_, bytes, count);
    if (!written.ok && error_ == 0) error_ = written.error;
    return written.ok;
}

// The stream's own buffer would copy every byte once more and split large
// writes in two; whatever it holds (a progress line) goes first.
// A failed flush's reason is asked at once, before any other call.
bool StandardOutputSink::Put(const char* bytes, std::size_t count) {
    if (!started_) {
        started_ = true;
        if (std::fflush(stdout) != 0) return Fail({false, PlatformLastError()});
    }
    const PlatformResult written = PlatformWriteStandardOutput(bytes, count, htmlNames_);
    return written.ok || Fail(written);
}

bool StandardOutputSink::Fail(PlatformResult failure) {
    if (result_.ok) result_ = failure;
    return false;
}

