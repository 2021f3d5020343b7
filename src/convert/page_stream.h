// What the page writer reads from and writes to.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the page's bytes go, in order.
class PageSink {
public:
    virtual ~PageSink() = default;
    [[nodiscard]] virtual bool Write(const char* bytes, std::size_t count) = 0;
};

// Where the image's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes: the number read, 0 at the end, -1 on a failure
    // (its system error code in `*error`).
    [[nodiscard]] virtual std::int64_t Read(unsigned char* bytes, std::size_t count,
                                            unsigned long* error) = 0;
};

// The bytes of a block in memory.
class MemorySource : public ByteSource {
public:
    MemorySource(const unsigned char* bytes, std::size_t count) : next_(bytes), left_(count) {}
    std::int64_t Read(unsigned char* bytes, std::size_t count, unsigned long* error) override;

private:
    const unsigned char* next_;
    std::size_t left_;
};
