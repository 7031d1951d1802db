// src/kit/os/file_range.h: a part of a file copied into memory, for the sounds. A copy, not a
// mapping: a sound file truncated or rewritten while the game plays (a rebuild, an update) cannot
// pull pages out from under the mixer.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// The `size` bytes at `offset` of the file; empty when it cannot be read or is shorter.
std::vector<unsigned char> ReadFileRange(const char* path, std::uint64_t offset,
                                         std::uint64_t size);

} // namespace kit
