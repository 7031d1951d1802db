// WAV header reader: any bytes give no sound or a length that the bytes present can hold.
#include "kit/os/wav_length.h"

#include "fuzz_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = kit::ReadWavInfo(fuzz::FileOf(data, size).c_str());
    if (!info) {
        return 0;
    }
    // A sample frame is at least one byte, and a valid sound has a rate.
    if (info->sampleRate == 0 || info->sampleFrames > size) {
        std::abort();
    }
    const std::uint64_t frames = kit::LengthInFrames(*info);
    if (info->sampleFrames > 0 && frames == 0) {
        std::abort();
    }
    return 0;
}
