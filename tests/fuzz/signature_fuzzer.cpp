// The signature reader on arbitrary bytes: it reads only what it is given,
// gives a known type or none, and gives the same answer for the same bytes
// however many follow the ones it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/image_signature.h"

namespace {

bool Known(const char* type) {
    static const char* const kTypes[] = {"image/png",  "image/gif",  "image/jpeg",
                                         "image/bmp",  "image/x-icon", "image/webp",
                                         "image/avif", "image/svg+xml"};
    for (const char* known : kTypes) {
        if (type == known || std::strcmp(type, known) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    // An exact copy on the heap, so that a read past it is caught.
    std::vector<unsigned char> bytes(input, input + size);
    const SniffedType type = SniffImageType(bytes.data(), bytes.size());
    if (type.mediaType == nullptr && type.accepted) std::abort();
    if (type.mediaType != nullptr && !Known(type.mediaType)) std::abort();
    const std::size_t seen = size < kSignatureBytes ? size : kSignatureBytes;
    bytes.resize(seen + 64, 0xAB);
    const SniffedType longer = SniffImageType(bytes.data(), seen);
    if (longer.mediaType != type.mediaType || longer.accepted != type.accepted) std::abort();
    return 0;
}
