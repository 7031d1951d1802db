// Headless sound lengths: whole sample frames present in the data chunk, at the file's rate.
#include "kit/os/wav_length.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

TEST(WavLength, ATruncatedDataChunkLastsAsLongAsWhatIsThere) {
    // 60 Frames at 600 Hz, mono, 16-bit: 600 sample frames of 2 bytes after a 44-byte header.
    const std::tuple<std::uintmax_t, long long, long long, const char*> cases[] = {
        // bytes kept, sample frames (-1: invalid), Frames
        {44 + 1200, 600, 60, "whole"},
        {44 + 1200 + 7, 600, 60, "bytes after the chunk are not sound"},
        {44 + 600, 300, 30, "half"},
        {44 + 601, 300, 30, "a half sample frame is not played"},
        {44 + 599, 299, 30, "29.9 Frames round up"},
        {44 + 1, 0, 0, "less than one sample frame"},
        {44, 0, 0, "the chunk header only"},
        {43, -1, 0, "the chunk header cut"},
    };
    test::GameDir dir;
    const std::filesystem::path path = dir.Data("cut.wav");
    for (const auto& [bytes, sampleFrames, frames, why] : cases) {
        test::WriteWav(path, 60);
        std::filesystem::resize_file(path, bytes);
        const auto info = kit::ReadWavInfo(path.c_str());
        ASSERT_EQ(bool(info), sampleFrames >= 0) << why;
        if (info) {
            EXPECT_EQ(info->sampleFrames, std::uint64_t(sampleFrames)) << why;
            EXPECT_EQ(kit::LengthInFrames(*info), std::uint64_t(frames)) << why;
            // What the window's mixer needs to play the samples in place.
            EXPECT_EQ(info->dataOffset, 44u) << why;
            EXPECT_EQ(info->channels, 1) << why;
            EXPECT_EQ(info->bitsPerSample, 16) << why;
            EXPECT_EQ(info->blockAlign, 2) << why;
        }
    }
}
