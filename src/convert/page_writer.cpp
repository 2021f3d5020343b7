#include "convert/page_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "convert/base64.h"
#include "convert/heap.h"
#include "convert/largest_count.h"

namespace {

const char kEncodingLabel[] = ";base64,";
const char kTextLabel[] = ",";

bool Angled(const PageNames& names) { return names.text && names.textMeasure.spaceOrParenthesis; }

std::string_view PieceText(const PageNames& names, const Piece& piece) {
    switch (piece.slot) {
        case Slot::Text: return piece.text;
        case Slot::Name: return names.name;
        case Slot::AltLead: return names.altLead;
        case Slot::Alt: return names.alt;
        case Slot::Type: return names.type;
        case Slot::Encoding: return names.text ? kTextLabel : kEncodingLabel;
        case Slot::Size: return names.size;
        case Slot::CssClass: return names.cssClass;
        case Slot::AngleOpen: return Angled(names) ? "<" : "";
        case Slot::AngleClose: return Angled(names) ? ">" : "";
    }
    return {};
}

std::int64_t PiecesLength(const PageNames& names, const Piece* pieces) {
    std::int64_t length = 0;
    for (std::size_t i = 0; i < kMostPieces && !pieces[i].Ends(); ++i) {
        length += static_cast<std::int64_t>(PieceText(names, pieces[i]).size());
    }
    return length;
}

std::int64_t PiecesLength(const PageNames& names, PageForm form) {
    const PageFormRow& row = PageFormOf(form);
    return PiecesLength(names, row.opening) + PiecesLength(names, row.closing);
}

// The encoded text's length, Base64 or the SVG's measured text.
std::int64_t TextLength(const PageNames& names, std::int64_t count, std::int32_t width) {
    return names.text ? names.textMeasure.length : Base64TextLength(count, width);
}

bool WritePieces(const PageNames& names, const Piece* pieces, PageSink* sink) {
    for (std::size_t i = 0; i < kMostPieces && !pieces[i].Ends(); ++i) {
        const std::string_view text = PieceText(names, pieces[i]);
        if (!sink->Write(text.data(), text.size())) return false;
    }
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

// How many bytes the source holds: exactly `count`, or, from a stream, up
// to `count`.
struct SourceLength {
    std::int64_t count;
    bool exact;
};

struct Chunk {
    const unsigned char* bytes = nullptr;
    std::int64_t count = 0;
};

// The next chunk of an input: up to `wanted` bytes, from where the source
// holds them, else read into `input`, which is taken at the first such read.
// An exact source's last chunk held in memory still reads the byte past its
// end, which must not be there. False when the read or the buffer fails.
bool NextChunk(ByteSource* source, SourceLength length, std::int64_t left, std::size_t wanted,
               std::size_t most, Buffer* input, Chunk* chunk, LoadOutcome* failure) {
    const std::size_t held = length.exact ? std::min<std::size_t>(wanted, left) : 0;
    chunk->bytes = held > 0 ? source->Take(held) : nullptr;
    if (chunk->bytes != nullptr) {
        chunk->count = static_cast<std::int64_t>(held);
        if (held == wanted) return true;
        unsigned char past = 0;
        const std::int64_t more = ReadFull(source, &past, 1, &failure->systemError);
        if (more >= 0) chunk->count += more;
        if (more < 0) failure->failure = LoadFailure::ReadFailed;
        return more >= 0;
    }
    if (*input == nullptr) input->reset(static_cast<unsigned char*>(HeapAllocate(most + 1)));
    if (*input == nullptr) {
        failure->failure = LoadFailure::NoMemory;
        return false;
    }
    chunk->bytes = input->get();
    chunk->count = ReadFull(source, input->get(), wanted, &failure->systemError);
    if (chunk->count < 0) failure->failure = LoadFailure::ReadFailed;
    return chunk->count >= 0;
}

// The Base64 text, a chunk at a time through two reused buffers.
PageWritten WriteBase64(ByteSource* source, SourceLength length, std::int32_t width, PageSink* sink,
                        std::size_t chunk) {
    PageWritten written;
    chunk = Base64ChunkLength(width, std::max<std::size_t>(chunk, 3));
    // No read asks for more than the chunk, nor for more than one byte past
    // the input's exact length: a small input takes small buffers, which
    // the heap has at hand without asking the system for more.
    std::size_t most = chunk;
    if (length.exact && length.count < static_cast<std::int64_t>(chunk)) {
        most = static_cast<std::size_t>(length.count) + 1;
    }
    Buffer input;  // taken when the source holds no chunk in memory
    Buffer text;   // taken when the sink has no room for the text in place
    Base64Stream stream = StartBase64Stream(width, 1);
    std::int64_t left = length.count;
    for (bool last = false; !last;) {
        // One byte more than the chunk, where the end of the input falls in
        // it, shows a file that is longer than it said, or a stream that is
        // longer than it may be.
        const std::size_t wanted = left < static_cast<std::int64_t>(chunk)
                                       ? static_cast<std::size_t>(left) + 1 : chunk;
        Chunk next;
        if (!NextChunk(source, length, left, wanted, most, &input, &next, &written.input)) {
            return written;
        }
        const std::int64_t got = next.count;
        last = got < static_cast<std::int64_t>(wanted);
        if (got > left) {
            written.input = {length.exact ? LoadFailure::Changed : LoadFailure::TooLarge, 0};
            return written;
        }
        if (last && length.exact && got != left) {
            written.input = {LoadFailure::Changed, 0};
            return written;
        }
        left -= got;
        char* room = sink->Room(Base64ChunkBound(most));
        if (room == nullptr && text == nullptr) {
            text.reset(static_cast<unsigned char*>(HeapAllocate(Base64ChunkBound(most))));
            if (text == nullptr) {
                written.input.failure = LoadFailure::NoMemory;
                return written;
            }
        }
        char* out = room != nullptr ? room : reinterpret_cast<char*>(text.get());
        char* end = EncodeBase64Chunk(&stream, next.bytes, static_cast<std::size_t>(got), last, out);
        const auto made = static_cast<std::size_t>(end - out);
        if (room != nullptr) {
            sink->Commit(made);
        } else if (!sink->Write(out, made)) {
            written.sinkFailed = true;
            return written;
        }
    }
    return written;
}

// The percent-encoded text, a chunk at a time, never wrapped; the source
// must hold exactly the bytes the text was measured on.
PageWritten WriteText(const PageNames& names, ByteSource* source, SourceLength length,
                      PageSink* sink, std::size_t chunk) {
    PageWritten written;
    Buffer input(static_cast<unsigned char*>(HeapAllocate(chunk)));
    Buffer text(static_cast<unsigned char*>(HeapAllocate(SvgTextChunkBound(chunk))));
    if (input == nullptr || text == nullptr) {
        written.input.failure = LoadFailure::NoMemory;
        return written;
    }
    SvgTextStream stream{names.textMeasure.tailFrom, names.textMeasure.bare};
    std::int64_t measured = 0;
    for (;;) {
        const std::int64_t got = ReadFull(source, input.get(), chunk, &written.input.systemError);
        if (got < 0) {
            written.input.failure = LoadFailure::ReadFailed;
            return written;
        }
        if (got == 0) break;
        char* out = reinterpret_cast<char*>(text.get());
        char* end = EncodeSvgTextChunk(&stream, input.get(), static_cast<std::size_t>(got), out);
        measured += got;
        if (measured > length.count) break;
        if (!sink->Write(out, static_cast<std::size_t>(end - out))) {
            written.sinkFailed = true;
            return written;
        }
    }
    if (measured != length.count) written.input = {LoadFailure::Changed, 0};
    return written;
}

PageWritten WriteAll(const PageNames& names, ByteSource* source, SourceLength length,
                     std::int32_t width, PageSink* sink, std::size_t chunk, PageForm form) {
    PageWritten written;
    const PageFormRow& row = PageFormOf(form);
    if (!WritePieces(names, row.opening, sink)) {
        written.sinkFailed = true;
        return written;
    }
    written = names.text ? WriteText(names, source, length, sink, std::max<std::size_t>(chunk, 1))
                         : WriteBase64(source, length, width, sink, chunk);
    if (written.Complete() && !WritePieces(names, row.closing, sink)) written.sinkFailed = true;
    return written;
}

}  // namespace

const unsigned char* MemorySource::Take(std::size_t count) {
    if (left_ < count) return nullptr;
    const unsigned char* bytes = next_;
    next_ += count;
    left_ -= count;
    return bytes;
}

std::int64_t MemorySource::Read(unsigned char* bytes, std::size_t count, unsigned long*) {
    const std::size_t taken = std::min(count, left_);
    std::memcpy(bytes, next_, taken);
    next_ += taken;
    left_ -= taken;
    return static_cast<std::int64_t>(taken);
}

std::int64_t HtmlSize(const PageNames& names, std::int64_t count, std::int32_t width,
                      PageForm form) {
    return PiecesLength(names, form) + TextLength(names, count, width);
}

// The pieces' length is taken once: a binary search over the count would
// otherwise walk them at each step.
std::int64_t LargestPageInput(const PageNames& names, std::int32_t width, PageForm form) {
    const std::int64_t pieces = PiecesLength(names, form);
    std::int64_t fits = 0, fails = kLargestCount + 1;
    while (fails - fits > 1) {
        const std::int64_t middle = fits + (fails - fits) / 2;
        (pieces + TextLength(names, middle, width) <= kLargestCount ? fits : fails) = middle;
    }
    return fits;
}

PageWritten WritePage(const PageNames& names, ByteSource* source, std::int64_t count,
                      std::int32_t width, PageSink* sink, std::size_t chunk, PageForm form) {
    return WriteAll(names, source, {count, true}, width, sink, chunk, form);
}

PageWritten WriteStreamPage(const PageNames& names, ByteSource* source, std::int64_t most,
                            std::int32_t width, PageSink* sink, std::size_t chunk, PageForm form) {
    return WriteAll(names, source, {most, false}, width, sink, chunk, form);
}
