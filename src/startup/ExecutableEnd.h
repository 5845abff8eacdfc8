// Where a packed application's appended data begins: the end of the host's own executable image.
// The loader looks for its tags only after it, so that no byte of the host itself (a symbol, a
// type name a sanitizer keeps, an assertion text) can ever be taken for the start of the image.
#pragma once

#include <cstddef>
#include <string_view>

namespace zoq {

// The end of the ELF file at the start of bytes, as its headers describe it: the furthest end of
// the ELF header, the program and section header tables, every segment's file bytes and every
// section that occupies file bytes. Never more than bytes.size(). Bytes that do not begin with a
// well-formed ELF header are no executable image: the result is 0.
size_t ExecutableImageEnd(std::string_view bytes);

}  // namespace zoq
