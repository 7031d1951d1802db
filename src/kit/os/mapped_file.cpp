// mapped_file.cpp -- read-only file mappings on POSIX systems.
#include "kit/os/mapped_file.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define KIT_HAS_MMAP 1
#endif

namespace kit {

MappedFile MapFile([[maybe_unused]] const char* path) {
    MappedFile mapped;
#ifdef KIT_HAS_MMAP
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return mapped;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* view = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view != MAP_FAILED) {
            mapped.bytes = static_cast<const unsigned char*>(view);
            mapped.size = std::size_t(st.st_size);
        }
    }
    // The mapping keeps the file's pages; the descriptor is no longer needed.
    close(fd);
#endif
    return mapped;
}

void UnmapFile([[maybe_unused]] MappedFile& file) {
#ifdef KIT_HAS_MMAP
    if (file.bytes != nullptr) {
        munmap(const_cast<unsigned char*>(file.bytes), file.size);
    }
#endif
    file = MappedFile{};
}

} // namespace kit
