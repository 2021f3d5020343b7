// Where a conversion's page goes: an output file or standard output, through
// one small reused buffer.
#pragma once

#include <cstddef>

#include "convert/page_stream.h"
#include "platform/platform.h"

// Small writes gather in the buffer; a write at least as large as the buffer
// goes straight through once the buffer is out, so the Base64 text is never
// copied a second time. The buffer is a heap block taken at the first write:
// a short page touches only the memory its bytes fill, and the writer's
// calls below stay on the stack's first pages. Without it every write goes
// straight through.
class BufferedSink : public PageSink {
public:
    BufferedSink() = default;
    BufferedSink(const BufferedSink&) = delete;
    BufferedSink& operator=(const BufferedSink&) = delete;
    ~BufferedSink() override;
    bool Write(const char* bytes, std::size_t count) override;
    char* Room(std::size_t count) override;
    void Commit(std::size_t count) override { used_ += count; }
    [[nodiscard]] bool Flush();

protected:
    [[nodiscard]] virtual bool Put(const char* bytes, std::size_t count) = 0;

private:
    bool HasBuffer();

    static constexpr std::size_t kBufferSize = 16 * 1024;
    char* buffer_ = nullptr;
    bool bufferTried_ = false;
    std::size_t used_ = 0;
};

class OutputFileSink : public BufferedSink {
public:
    explicit OutputFileSink(PlatformOutputFile* file) : file_(file) {}
    // The system's reason for the first refused write.
    unsigned long Error() const { return error_; }

protected:
    bool Put(const char* bytes, std::size_t count) override;

private:
    PlatformOutputFile* file_;
    unsigned long error_ = 0;
};

// To standard output, in the mode the platform opened it in, after
// whatever its stream already holds.
class StandardOutputSink : public BufferedSink {
public:
    // `htmlNames`: the names in the page are in the bytes PlatformHtmlName
    // gives, not UTF-8 (FormTakesHtmlNames).
    explicit StandardOutputSink(bool htmlNames) : htmlNames_(htmlNames) {}
    // The first failed write, with the system's reason: the page passes the
    // stream by, so the stream's error state does not show it.
    PlatformResult Result() const { return result_; }

protected:
    bool Put(const char* bytes, std::size_t count) override;

private:
    bool Fail(PlatformResult failure);

    bool htmlNames_;
    bool started_ = false;
    PlatformResult result_ = {true, 0};
};

