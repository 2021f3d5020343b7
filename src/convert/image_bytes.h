// The first bytes of an input as the type and size readers see them: every
// read is checked against the count, so a header cut short reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ImageBytes {
    const unsigned char* data;
    std::size_t count;

    bool Holds(std::size_t at, std::size_t length) const {
        return at <= count && length <= count - at;
    }
    bool Has(std::size_t at, const char* text, std::size_t length) const {
        return Holds(at, length) && std::memcmp(data + at, text, length) == 0;
    }
    // The readers below read only where Holds said yes.
    std::uint32_t Little16(std::size_t at) const {
        return static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8));
    }
    std::uint32_t Little24(std::size_t at) const {
        return Little16(at) | (std::uint32_t{data[at + 2]} << 16);
    }
    std::uint32_t Little32(std::size_t at) const { return Little16(at) | (Little16(at + 2) << 16); }
    std::uint32_t Big16(std::size_t at) const {
        return static_cast<std::uint32_t>((data[at] << 8) | data[at + 1]);
    }
    std::uint32_t Big32(std::size_t at) const { return (Big16(at) << 16) | Big16(at + 2); }
};
