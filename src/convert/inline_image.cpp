#include "convert/inline_image.h"

#include <cstdlib>
#include <cstring>

#include "convert/heap.h"
#include "convert/page_writer.h"

namespace {

// The page as one heap string, sized for the whole page up front.
class StringSink : public PageSink {
public:
    explicit StringSink(std::int64_t size)
        : capacity_(static_cast<std::size_t>(size) + 1),
          block_(static_cast<char*>(HeapAllocate(capacity_))) {}
    ~StringSink() override { std::free(block_); }
    StringSink(const StringSink&) = delete;
    StringSink& operator=(const StringSink&) = delete;

    bool Ready() const { return block_ != nullptr; }
    bool Write(const char* bytes, std::size_t count) override {
        if (count >= capacity_ - length_) return false;
        std::memcpy(block_ + length_, bytes, count);
        length_ += count;
        return true;
    }
    // Hands the NUL-terminated text over to the caller.
    char* Release() {
        block_[length_] = '\0';
        char* text = block_;
        block_ = nullptr;
        return text;
    }

private:
    std::size_t capacity_;
    char* block_;
    std::size_t length_ = 0;
};

}  // namespace

char* BuildInlineImage(const char* path, std::int32_t width) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    PageNames names;
    if (!MakePageNames(path, &names)) return nullptr;
    PageInput input;
    if (OpenInput(path, 0, LargestPageInput(names, width), &input).failure != LoadFailure::None) {
        return nullptr;
    }
    // The string is sized before it is filled: a stream tells no size.
    if (input.stream) {
        CloseInput(&input);
        return nullptr;
    }
    StringSink sink(HtmlSize(names, input.size, width));
    FileSource source(input.file);
    char* block = nullptr;
    if (sink.Ready() && WritePage(names, &source, input.size, width, &sink).Complete()) {
        block = sink.Release();
    }
    CloseInput(&input);
    return block;
}
