#include "convert/page_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "convert/base64.h"
#include "convert/heap.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

const char kHead[] = "<html><head></head><body>\r\n";
const char kLabel[] = "File: ";
const char kOpeningBeforeAlt[] = "<p>\r\n<img alt=\"Inline image: ";
const char kOpeningAfterAlt[] = "\" src=\"data:image/";
const char kEncodingLabel[] = ";base64,";
const char kTail[] = "\"/>\r\n</body></html>\r\n";

constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();

bool PageText(const char* text, std::string* page) {
    char* escaped = EscapeHtml(text);
    if (escaped == nullptr) return false;
    *page = PlatformPageText(escaped);
    std::free(escaped);
    return true;
}

// Heap blocks released on every way out.
struct HeapBlock {
    void operator()(void* block) const { std::free(block); }
};
using Buffer = std::unique_ptr<unsigned char, HeapBlock>;

// Fills `bytes` up to `wanted`, or to the end of the source.
std::int64_t ReadFull(ByteSource* source, unsigned char* bytes, std::size_t wanted,
                      unsigned long* error) {
    std::size_t done = 0;
    while (done < wanted) {
        const std::int64_t got = source->Read(bytes + done, wanted - done, error);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool WriteText(PageSink* sink, const char* text) { return sink->Write(text, std::strlen(text)); }

bool WriteOpening(const PageNames& names, PageSink* sink) {
    return WriteText(sink, kHead) && WriteText(sink, kLabel) && WriteText(sink, names.name.c_str()) &&
           WriteText(sink, kOpeningBeforeAlt) && WriteText(sink, names.alt.c_str()) &&
           WriteText(sink, kOpeningAfterAlt) && WriteText(sink, names.type.c_str()) &&
           WriteText(sink, kEncodingLabel);
}

// The Base64 text, a chunk at a time through two reused buffers.
PageWritten WriteBase64(ByteSource* source, std::int64_t count, std::int32_t width, PageSink* sink,
                        std::size_t chunk) {
    PageWritten written;
    chunk = Base64ChunkLength(width, std::max<std::size_t>(chunk, 3));
    Buffer input(static_cast<unsigned char*>(HeapAllocate(chunk + 1)));
    Buffer text(static_cast<unsigned char*>(HeapAllocate(Base64ChunkBound(chunk))));
    if (input == nullptr || text == nullptr) {
        written.input.failure = LoadFailure::NoMemory;
        return written;
    }
    Base64Stream stream = StartBase64Stream(width, 1);
    std::int64_t left = count;
    for (bool last = false; !last;) {
        // One byte more than the chunk, where the end of the input falls in
        // it, shows a file that is longer than it said.
        const std::size_t wanted = left < static_cast<std::int64_t>(chunk)
                                       ? static_cast<std::size_t>(left) + 1 : chunk;
        const std::int64_t got = ReadFull(source, input.get(), wanted, &written.input.systemError);
        if (got < 0) {
            written.input.failure = LoadFailure::ReadFailed;
            return written;
        }
        last = got < static_cast<std::int64_t>(chunk);
        if ((last && got != left) || got > left) {
            written.input = {LoadFailure::Changed, 0};
            return written;
        }
        left -= got;
        char* out = reinterpret_cast<char*>(text.get());
        char* end = EncodeBase64Chunk(&stream, input.get(), static_cast<std::size_t>(got), last, out);
        if (!sink->Write(out, static_cast<std::size_t>(end - out))) {
            written.sinkFailed = true;
            return written;
        }
    }
    return written;
}

}  // namespace

std::int64_t MemorySource::Read(unsigned char* bytes, std::size_t count, unsigned long*) {
    const std::size_t taken = std::min(count, left_);
    std::memcpy(bytes, next_, taken);
    next_ += taken;
    left_ -= taken;
    return static_cast<std::int64_t>(taken);
}

bool MakePageNames(const char* path, PageNames* names) {
    return PageText(ImageTypeToken(GetImageType(path)), &names->type) &&
           PageText(GetFileName(path), &names->name) && PageText(path, &names->alt);
}

std::int64_t PageSize(const PageNames& names, std::int64_t count, std::int32_t width) {
    const std::int64_t fixed = sizeof kHead + sizeof kLabel + sizeof kOpeningBeforeAlt +
                               sizeof kOpeningAfterAlt + sizeof kEncodingLabel + sizeof kTail - 6;
    return fixed + static_cast<std::int64_t>(names.name.size() + names.alt.size() + names.type.size()) +
           Base64TextLength(count, width);
}

std::int64_t LargestPageInput(const PageNames& names, std::int32_t width) {
    std::int64_t fits = 0, fails = kLargestSize + 1;
    while (fails - fits > 1) {
        const std::int64_t middle = fits + (fails - fits) / 2;
        (PageSize(names, middle, width) <= kLargestSize ? fits : fails) = middle;
    }
    return fits;
}

PageWritten WritePage(const PageNames& names, ByteSource* source, std::int64_t count,
                      std::int32_t width, PageSink* sink, std::size_t chunk) {
    PageWritten written;
    if (!WriteOpening(names, sink)) {
        written.sinkFailed = true;
        return written;
    }
    written = WriteBase64(source, count, width, sink, chunk);
    if (written.Complete() && !WriteText(sink, kTail)) written.sinkFailed = true;
    return written;
}
