// The real mix: a windowed run of a busy replay with SDL's disk audio driver, which writes every
// sample the mixer sends to the device. Shots, explosions and the music overlapping for twenty
// seconds must never reach full scale, and the recording must carry the game's sound.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::int16_t> ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) |
                                  std::uint16_t(std::uint8_t(bytes[2 * i + 1])) << 8);
    }
    return samples;
}

TEST(MixRecording, BusyPlayNeverClipsAndIsHeard) {
    test::GameDir dir;
    std::filesystem::copy(ZORBATHEX_DATA_DIR, dir.Path() / "data",
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::filesystem::path(ZORBATHEX_TEST_DIR) / "audio" /
                                   "busy-play.replay",
                               dir.Path() / "busy.replay");
    // The run ends by itself when the replay is used up; the recording is complete by then.
    const test::RunResult run =
        test::RunShell(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk "
                            "SDL_DISKAUDIOFILE=mix.raw \"$GAME\" --replay busy.replay");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::int16_t> mix = ReadRaw(dir.Path() / "mix.raw");
    // The device plays the sounds' own format, 44100 mono samples a second; the replay lasts
    // 1201 Frames, about 20 s.
    ASSERT_GT(mix.size(), std::size_t(44100 * 15)) << "the recording is too short";
    std::size_t clipped = 0;
    double sum = 0.0;
    for (std::int16_t s : mix) {
        clipped += s >= 32767 || s <= -32767;
        sum += double(s) * s;
    }
    EXPECT_EQ(clipped, 0u) << "samples at full scale in the recorded mix";
    const double rmsDb = 20.0 * std::log10(std::sqrt(sum / double(mix.size())) / 32768.0);
    EXPECT_GT(rmsDb, -30.0) << "the mix is nearly silent";
}

} // namespace
