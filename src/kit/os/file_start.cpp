// file_start.cpp -- open, read and close on POSIX and Windows.
#include "kit/os/file_start.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kit {

std::size_t ReadFileStart(const std::filesystem::path& path, unsigned char* bytes,
                          std::size_t size) {
#ifdef _WIN32
    // Without the binary flag Windows would translate line ends and shorten the data.
    const int file = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int file = open(path.c_str(), O_RDONLY);
#endif
    if (file < 0) {
        return 0;
    }
    std::size_t length = 0;
    // One read may return fewer bytes than asked for, so it goes on from where the last ended.
    while (length < size) {
#ifdef _WIN32
        const int got = _read(file, bytes + length, unsigned(size - length));
#else
        const auto got = read(file, bytes + length, size - length);
#endif
        // 0 is the end of the file, a negative value an error; either way the bytes read before it
        // still count.
        if (got <= 0) {
            break;
        }
        length += std::size_t(got);
    }
#ifdef _WIN32
    _close(file);
#else
    close(file);
#endif
    return length;
}

} // namespace kit
