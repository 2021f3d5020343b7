// What the page writer reads from and writes to.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the page's bytes go, in order.
class PageSink {
public:
    virtual ~PageSink() = default;
    [[nodiscard]] virtual bool Write(const char* bytes, std::size_t count) = 0;
    // Room for up to `count` bytes after what the sink holds, filled in place
    // and then handed over with Commit: a short page is encoded straight
    // into the sink's own buffer, with no block of its own. Null where the
    // sink has no such room now.
    virtual char* Room(std::size_t count) {
        static_cast<void>(count);
        return nullptr;
    }
    // Takes the first `count` bytes of the room Room gave.
    virtual void Commit(std::size_t count) { static_cast<void>(count); }
};

// Where the image's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes: the number read, 0 at the end, -1 on a failure
    // (its system error code in `*error`).
    [[nodiscard]] virtual std::int64_t Read(unsigned char* bytes, std::size_t count,
                                            unsigned long* error) = 0;
    // The next `count` bytes, taken as read, where the source holds them in
    // memory already: they are encoded from there, not copied first. Null,
    // and nothing taken, where it does not.
    virtual const unsigned char* Take(std::size_t count) {
        static_cast<void>(count);
        return nullptr;
    }
};

// The bytes of a block in memory.
class MemorySource : public ByteSource {
public:
    MemorySource(const unsigned char* bytes, std::size_t count) : next_(bytes), left_(count) {}
    std::int64_t Read(unsigned char* bytes, std::size_t count, unsigned long* error) override;
    const unsigned char* Take(std::size_t count) override;

private:
    const unsigned char* next_;
    std::size_t left_;
};
