// wav_length.cpp -- RIFF/WAVE header reading for the headless sound lengths.
#include "kit/os/wav_length.h"

#include "kit/os/open_file.h"
#include "kit/os/platform.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kit {

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more cannot overflow
// a signed int. The result is the same on any host byte order: 44 AC 00 00 gives 44100.
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Moves forward over a chunk's bytes. A long is 32 bits on Windows: a chunk of 2 GiB or more
// would wrap to a negative offset there and read the same chunk again forever.
bool Skip(std::FILE* file, std::uint64_t bytes) {
    constexpr auto Step = std::uint64_t(std::numeric_limits<long>::max());
    // With a 32-bit long, 3221225472 bytes take two seeks, of 2147483647 and 1073741825. Seeking
    // past the end of a file usually succeeds, so true does not prove the bytes exist; the next
    // chunk header read then comes up short.
    for (; bytes > 0; bytes -= std::min(bytes, Step)) {
        if (std::fseek(file, long(std::min(bytes, Step)), SEEK_CUR) != 0) {
            return false;
        }
    }
    return true;
}

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

} // namespace

std::optional<WavInfo> ReadWavInfo(const char* path) {
    OpenFile file{OpenUtf8(path, "rb")};
    if (file.f == nullptr) {
        return std::nullopt;
    }
    // Bytes 4 to 7, the size the file claims for itself, are not checked.
    std::array<unsigned char, 12> riff{};
    if (std::fread(riff.data(), 1, riff.size(), file.f) != riff.size() ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    bool haveFormat = false;
    WavInfo info;
    std::array<unsigned char, 8> chunk{};
    while (std::fread(chunk.data(), 1, chunk.size(), file.f) == chunk.size()) {
        const std::uint32_t size = Le32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || std::fread(fmt.data(), 1, fmt.size(), file.f) != fmt.size()) {
                return std::nullopt;
            }
            const std::uint16_t format = Le16(fmt.data());
            // An extensible header passes on its tag alone; its extra fields are skipped unread
            // below.
            if (format != FormatPcm && format != FormatExtensible) {
                return std::nullopt;
            }
            info.channels = Le16(fmt.data() + 2);
            info.sampleRate = Le32(fmt.data() + 4);
            info.blockAlign = Le16(fmt.data() + 12);
            info.bitsPerSample = Le16(fmt.data() + 14);
            haveFormat = true;
            // The check above keeps size - 16 from wrapping. Chunks are padded to an even length,
            // so a size of 17 skips one byte and its pad, 2 in all.
            if (!Skip(file.f, std::uint64_t(size - fmt.size()) + (size & 1))) {
                return std::nullopt;
            }
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // The format must come before the data. Both values are divisors: blockAlign below,
            // sampleRate in LengthInFrames.
            if (!haveFormat || info.blockAlign == 0 || info.sampleRate == 0) {
                return std::nullopt;
            }
            // A file that ends inside the chunk plays only what it holds, in whole sample
            // frames, as a mixer would.
            const long start = std::ftell(file.f);
            if (start < 0 || std::fseek(file.f, 0, SEEK_END) != 0) {
                return std::nullopt;
            }
            const long end = std::ftell(file.f);
            if (end < start) {
                return std::nullopt;
            }
            const std::uint64_t present = std::uint64_t(end - start);
            // With a claimed size of 1000, 403 bytes present and a blockAlign of 4, this gives
            // 100; the 3 odd bytes are dropped.
            info.sampleFrames = std::min<std::uint64_t>(size, present) / info.blockAlign;
            info.dataOffset = std::uint64_t(start);
            return info;
        } else if (!Skip(file.f, std::uint64_t(size) + (size & 1))) {
            return std::nullopt;
        }
    }
    // The chunks ran out before any data chunk.
    return std::nullopt;
}

// Counts sixtieths of a second, rounded up: at 44100 Hz, 735 sample frames give 1, 736 give 2 and
// none give 0. The sampleRate must not be 0, which ReadWavInfo ensures for what it returns.
std::uint64_t LengthInFrames(const WavInfo& info) {
    return (info.sampleFrames * 60 + info.sampleRate - 1) / info.sampleRate;
}

} // namespace kit
