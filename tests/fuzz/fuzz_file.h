// tests/fuzz/fuzz_file.h: the readers under test take a path, so each input is handed over as a
// file held in memory (a memfd), rewritten for every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

// The path of a file holding exactly these bytes; valid until the next call.
inline const std::string& FileOf(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    return path;
}

} // namespace fuzz
