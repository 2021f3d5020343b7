#include <initializer_list>

#include "convert/drawable_size.h"
#include "convert/image_size.h"

namespace {

// libavif's own limits, which Chromium keeps.
constexpr DrawLimits kAvifLimits{32768, std::uint64_t{16384} * 16384};

// One box of an ISO media file: its type and where its contents lie.
struct Box {
    const char* type;  // four bytes, not terminated
    std::size_t contents;
    std::size_t end;
};

// The box at `at` within `limit`; false when its header is cut short or it
// claims more than its parent holds. A box cut off by the end of the bytes
// read so far keeps its claimed end: what lies within reach is still read.
bool BoxAt(const ImageBytes& b, std::size_t at, std::size_t limit, Box* box) {
    if (!b.Holds(at, 8) || limit - at < 8) return false;
    std::uint64_t size = b.Big32(at);
    std::size_t header = 8;
    if (size == 1) {
        if (!b.Holds(at + 8, 8) || limit - at < 16) return false;
        size = (std::uint64_t{b.Big32(at + 8)} << 32) | b.Big32(at + 12);
        header = 16;
    } else if (size == 0) {
        size = limit - at;
    }
    if (size < header || size > limit - at) return false;
    *box = {reinterpret_cast<const char*>(b.data + at + 4), at + header,
            at + static_cast<std::size_t>(size)};
    return true;
}

bool Named(const Box& box, const char* type) { return std::memcmp(box.type, type, 4) == 0; }

// The first box of `type` among the children from `at` to `end`.
bool FindChild(const ImageBytes& b, std::size_t at, std::size_t end, const char* type, Box* found) {
    Box box{};
    while (at < end && BoxAt(b, at, end, &box)) {
        if (Named(box, type)) {
            *found = box;
            return true;
        }
        at = box.end;
    }
    return false;
}

// The properties of the primary item: the 1-based indices its "ipma" entry
// lists, looked up in "ipco".
struct Primary {
    std::uint32_t item = 0;
    ImageSize size;
    bool turned = false;
};

// Applies property `index` of "ipco" to the primary item.
void ApplyProperty(const ImageBytes& b, const Box& ipco, std::uint32_t index, Primary* primary) {
    Box property{};
    std::size_t at = ipco.contents;
    for (std::uint32_t i = 1; at < ipco.end && BoxAt(b, at, ipco.end, &property); ++i) {
        if (i == index) break;
        at = property.end;
    }
    if (at >= ipco.end || !BoxAt(b, at, ipco.end, &property)) return;
    if (Named(property, "ispe") && b.Holds(property.contents + 4, 8)) {
        primary->size = {b.Big32(property.contents + 4), b.Big32(property.contents + 8)};
    } else if (Named(property, "irot") && b.Holds(property.contents, 1)) {
        primary->turned = (b.data[property.contents] & 1) != 0;  // 90 or 270 degrees
    }
}

// Walks "ipma" (a full box) to the primary item's entry.
void ApplyAssociations(const ImageBytes& b, const Box& ipma, const Box& ipco, Primary* primary) {
    if (!b.Holds(ipma.contents, 8)) return;
    const unsigned version = b.data[ipma.contents];
    const bool wideIndex = (b.data[ipma.contents + 3] & 1) != 0;
    const std::uint32_t entries = b.Big32(ipma.contents + 4);
    std::size_t at = ipma.contents + 8;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const std::size_t idLength = version < 1 ? 2 : 4;
        if (!b.Holds(at, idLength + 1) || at + idLength + 1 > ipma.end) return;
        const std::uint32_t item = version < 1 ? b.Big16(at) : b.Big32(at);
        const unsigned count = b.data[at + idLength];
        at += idLength + 1;
        for (unsigned a = 0; a < count; ++a) {
            const std::size_t length = wideIndex ? 2 : 1;
            if (!b.Holds(at, length)) return;
            const std::uint32_t index = wideIndex ? (b.Big16(at) & 0x7FFF) : (b.data[at] & 0x7Fu);
            at += length;
            if (item == primary->item && index != 0) ApplyProperty(b, ipco, index, primary);
        }
        if (item == primary->item) return;
    }
}

}  // namespace

ImageSize ReadAvifSize(const ImageBytes& b) {
    Box meta{}, pitm{}, iprp{}, ipco{}, ipma{};
    if (!FindChild(b, 0, b.count, "meta", &meta)) return {};
    const std::size_t children = meta.contents + 4;  // meta is a full box
    if (!FindChild(b, children, meta.end, "pitm", &pitm) ||
        !FindChild(b, children, meta.end, "iprp", &iprp) ||
        !FindChild(b, iprp.contents, iprp.end, "ipco", &ipco) ||
        !FindChild(b, iprp.contents, iprp.end, "ipma", &ipma)) {
        return {};
    }
    // Only boxes read whole: a cut "ipma" could leave out the rotation.
    for (const Box* box : {&pitm, &ipco, &ipma}) {
        if (box->end > b.count) return {};
    }
    Primary primary;
    if (!b.Holds(pitm.contents, 4)) return {};
    const bool shortId = b.data[pitm.contents] == 0;
    if (!b.Holds(pitm.contents + 4, shortId ? 2 : 4)) return {};
    primary.item = shortId ? b.Big16(pitm.contents + 4) : b.Big32(pitm.contents + 4);
    ApplyAssociations(b, ipma, ipco, &primary);
    const ImageSize size = Drawable(primary.size.width, primary.size.height, kAvifLimits);
    return primary.turned ? ImageSize{size.height, size.width} : size;
}
