// file_range.cpp -- reading a part of a file whole.
#include "kit/os/file_range.h"

#include "kit/os/open_file.h"
#include "kit/os/platform.h"

#include <climits>
#include <cstdint>

namespace kit {

// All or nothing: a short read gives an empty vector, never a partial one, and so does a size of
// 0.
std::vector<unsigned char> ReadFileRange(const char* path, std::uint64_t offset,
                                         std::uint64_t size) {
    const OpenFile file{OpenUtf8(path, "rb")};
    // fseek takes a long, which has 32 bits on some systems, so a larger offset is refused instead
    // of wrapping.
    if (file.f == nullptr || size > SIZE_MAX || offset > std::uint64_t(LONG_MAX) ||
        std::fseek(file.f, long(offset), SEEK_SET) != 0) {
        return {};
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.f) != bytes.size()) {
        return {};
    }
    return bytes;
}

} // namespace kit
