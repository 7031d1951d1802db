// src/kit/os/wav_length.h: how long a PCM WAV file plays, read from its headers.
#pragma once

#include <cstdint>
#include <optional>

namespace kit {

struct WavInfo {
    std::uint64_t sampleFrames = 0; // whole sample frames present in the data chunk
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t blockAlign = 0; // bytes per sample frame
    std::uint64_t dataOffset = 0; // where the samples start in the file
};

// None when the file is missing or is not a PCM WAV with a format and a data chunk.
std::optional<WavInfo> ReadWavInfo(const char* path);
// Frames of 1/60 s the sound lasts, rounded up.
std::uint64_t LengthInFrames(const WavInfo& info);

} // namespace kit
