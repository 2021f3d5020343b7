// The signature reader on arbitrary bytes: it reads only what it is given,
// gives a row of the table of image types or none, and gives the same answer
// for the same bytes however many follow the ones it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "convert/image_signature.h"
#include "convert/image_types.h"

namespace {

// A type the table holds, as SniffImageType hands it over: a row's own media
// type and whether that row is accepted.
bool IsRow(const SniffedType& type) {
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        if (type.mediaType == kImageTypes[i].mediaType) return type.accepted == kImageTypes[i].accepted;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    // An exact copy on the heap, so that a read past it is caught.
    std::vector<unsigned char> bytes(input, input + size);
    const SniffedType type = SniffImageType(bytes.data(), bytes.size());
    if (type.mediaType == nullptr && type.accepted) std::abort();
    if (type.mediaType != nullptr && !IsRow(type)) std::abort();
    const std::size_t seen = size < kSignatureBytes ? size : kSignatureBytes;
    bytes.resize(seen + 64, 0xAB);
    const SniffedType longer = SniffImageType(bytes.data(), seen);
    if (longer.mediaType != type.mediaType || longer.accepted != type.accepted) std::abort();
    return 0;
}
