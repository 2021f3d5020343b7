#include "app/page_sinks.h"

#include <cstdio>
#include <cstring>

bool BufferedSink::Write(const char* bytes, std::size_t count) {
    if (count >= kBufferSize) return Flush() && Put(bytes, count);
    if (count > kBufferSize - used_ && !Flush()) return false;
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
    return true;
}

bool BufferedSink::Flush() {
    const std::size_t count = used_;
    used_ = 0;
    return count == 0 || Put(buffer_, count);
}

bool OutputFileSink::Put(const char* bytes, std::size_t count) {
    if (PlatformWriteOutput(file_, bytes, count)) return true;
    if (error_ == 0) error_ = PlatformLastError();
    return false;
}

bool StandardOutputSink::Put(const char* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, stdout) == count;
}
