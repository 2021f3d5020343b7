// Every size reader of the image type table on arbitrary bytes: it reads
// only what it is given (the bytes are an exact heap copy), gives a size
// within the signed 32-bit range or none, and a header cut short gives the
// whole header's size or none, never another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "convert/image_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the reader, so each sees bytes of every kind.
    const ImageType& type = kImageTypes[input[0] % kImageTypeCount];
    const std::vector<unsigned char> bytes(input + 1, input + size);
    const ImageSize whole = type.readSize({bytes.data(), bytes.size()});
    if (whole.Known() != (whole.width != 0 && whole.height != 0)) std::abort();
    if (whole.width > 0x7FFFFFFF || whole.height > 0x7FFFFFFF) std::abort();
    const std::vector<unsigned char> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
    const ImageSize cut = type.readSize({half.data(), half.size()});
    if (cut.Known() && (cut.width != whole.width || cut.height != whole.height)) std::abort();
    return 0;
}
