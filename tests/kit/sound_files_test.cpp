// Sound files changed on disk while the game plays them (a rebuild, an update): the game plays on.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// A silent WAV in the mixer's own format (16-bit mono at 44.1 kHz), which the game plays from its
// samples as stored.
void WriteDeviceFormatWav(const std::filesystem::path& path, int seconds) {
    const std::uint32_t rate = 44100;
    const std::uint32_t dataBytes = rate * 2 * std::uint32_t(seconds);
    std::string out = "RIFF";
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += char((value >> (8 * i)) & 0xFF);
        }
    };
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    out.append(dataBytes, '\0');
    std::ofstream(path, std::ios::binary) << out;
}

} // namespace

TEST(SoundFiles, AMusicFileCutShortWhileItPlaysEndsNothing) {
    test::GameDir dir;
    for (const char* track : {"bgm0.wav", "bgm1.wav", "bgm2.wav", "bgm3.wav", "bgm4.wav"}) {
        WriteDeviceFormatWav(dir.Data(track), 30);
    }
    dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n1 X\n600 Z\n");
    // Once the first Frames' trace arrives the music plays: every track is then emptied.
    const test::RunResult run = test::RunShell(
        dir, "mkfifo tf; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"$GAME\" --replay "
             "run.replay --trace tf & game=$!; exec 3<tf; head -c 1 <&3 > /dev/null; "
             "for track in data/bgm*.wav; do : > \"$track\"; done; cat <&3 > /dev/null; "
             "wait $game; echo $? > status.txt");
    EXPECT_EQ(dir.ReadFile("status.txt"), "0\n") << run.err;
}
