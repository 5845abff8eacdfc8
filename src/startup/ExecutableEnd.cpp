#include "startup/ExecutableEnd.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace zoq {

namespace {

// Field positions of the 32-bit and the 64-bit file layouts.
struct Layout {
    size_t headerSize;
    size_t phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
    size_t wordSize;                        // the width of offsets and sizes
    size_t segmentOffset, segmentFileSize;  // inside a program header
    size_t sectionType, sectionOffset, sectionSize;
};

constexpr Layout kElf32{52, 28, 32, 40, 42, 44, 46, 48, 4, 4, 16, 4, 16, 20};
constexpr Layout kElf64{64, 32, 40, 52, 54, 56, 58, 60, 8, 8, 32, 4, 24, 32};
constexpr uint64_t kNoBits = 8;  // a section that occupies no file bytes

// Reads the file's integers in its own byte order; a field past the end reads as absent.
class Reader {
  public:
    Reader(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    bool has(uint64_t offset, uint64_t width) const {
        return offset <= bytes_.size() && width <= bytes_.size() - offset;
    }
    uint64_t at(uint64_t offset, size_t width) const {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t index = static_cast<size_t>(offset) + (bigEndian_ ? i : width - 1 - i);
            value = (value << 8) | static_cast<unsigned char>(bytes_[index]);
        }
        return value;
    }

  private:
    std::string_view bytes_;
    bool bigEndian_;
};

// offset + count * size, saturated: a hostile header can name any numbers.
uint64_t extent(uint64_t offset, uint64_t count, uint64_t size) {
    if (size != 0 && count > (UINT64_MAX - offset) / size) return UINT64_MAX;
    return offset + count * size;
}

struct Table {
    uint64_t offset, count, entrySize;
};

// The furthest end of one header table and of its entries, reading only whole entries inside
// the file; entries too small to hold the fields are not read.
template <typename EntryEnd>
uint64_t furthestEntry(const Reader& in, const Table& table, size_t fieldsEnd, EntryEnd entryEnd) {
    if (table.offset == 0) return 0;
    uint64_t furthest = extent(table.offset, table.count, table.entrySize);
    if (table.entrySize < fieldsEnd) return furthest;
    for (uint64_t i = 0; i < table.count; ++i) {
        const uint64_t entry = table.offset + i * table.entrySize;
        if (!in.has(entry, table.entrySize)) break;
        furthest = std::max(furthest, entryEnd(entry));
    }
    return furthest;
}

bool wellFormedIdent(std::string_view bytes) {
    return bytes.size() >= 16 &&
           bytes.compare(0, 4,
                         "\x7f"
                         "ELF") == 0 &&
           (bytes[4] == 1 || bytes[4] == 2) && (bytes[5] == 1 || bytes[5] == 2) && bytes[6] == 1;
}

uint64_t imageEnd(std::string_view bytes, const Layout& l, const Reader& in) {
    const size_t w = l.wordSize;
    const uint64_t ehsize = in.at(l.ehsize, 2);
    const Table segments{in.at(l.phoff, w), in.at(l.phnum, 2), in.at(l.phentsize, 2)};
    Table sections{in.at(l.shoff, w), in.at(l.shnum, 2), in.at(l.shentsize, 2)};
    // With more sections than the field holds, the first section header's size holds the count.
    if (sections.count == 0 && sections.offset != 0 && in.has(sections.offset + l.sectionSize, w))
        sections.count = in.at(sections.offset + l.sectionSize, w);
    uint64_t end = std::max<uint64_t>(ehsize, l.headerSize);
    end = std::max(end, furthestEntry(in, segments, l.segmentFileSize + w, [&](uint64_t entry) {
                       return extent(in.at(entry + l.segmentOffset, w), 1,
                                     in.at(entry + l.segmentFileSize, w));
                   }));
    end = std::max(end, furthestEntry(in, sections, l.sectionSize + w, [&](uint64_t entry) {
                       if (in.at(entry + l.sectionType, 4) == kNoBits) return uint64_t{0};
                       return extent(in.at(entry + l.sectionOffset, w), 1,
                                     in.at(entry + l.sectionSize, w));
                   }));
    return std::min<uint64_t>(end, bytes.size());
}

}  // namespace

size_t ExecutableImageEnd(std::string_view bytes) {
    if (!wellFormedIdent(bytes)) return 0;
    const Layout& layout = bytes[4] == 2 ? kElf64 : kElf32;
    if (bytes.size() < layout.headerSize) return 0;
    const Reader in(bytes, bytes[5] == 2);
    return static_cast<size_t>(imageEnd(bytes, layout, in));
}

}  // namespace zoq
