// src/kit/os/file_start.h: the first bytes of a small file, read with the system's own calls:
// unlike a stream they allocate nothing, so a reader called every Frame (the save file in the dead
// phase) may use them.
#pragma once

#include <cstddef>
#include <filesystem>

namespace kit {

// Reads up to `size` bytes from the start of path into `bytes`, until they are full or the file
// ends. The count read; 0 also when the file cannot be opened.
std::size_t ReadFileStart(const std::filesystem::path& path, unsigned char* bytes,
                          std::size_t size);

} // namespace kit
