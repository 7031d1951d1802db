// src/kit/os/mapped_file.h: a read-only view of a whole file in memory, for the sounds: the system
// reads the pages when they are first played, so nothing is copied at start-up and only what
// plays takes memory.
#pragma once

#include <cstddef>

namespace kit {

struct MappedFile {
    const unsigned char* bytes = nullptr; // nullptr when the file could not be mapped
    std::size_t size = 0;
};

// Maps the file read-only; bytes stays nullptr where the system has no mapping (Windows and
// the browser use the mixer's own loader) or the file cannot be opened.
MappedFile MapFile(const char* path);
void UnmapFile(MappedFile& file);

} // namespace kit
