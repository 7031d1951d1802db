// The window backend's sounds on SDL's dummy audio driver, where a music track comes as Ogg Vorbis
// (the browser's data folder: NAME.ogg in place of NAME.wav): it loads under the WAV's name, plays
// as the one music stream, answers the is-playing test and stops, beside the effects' chunks. The
// tracks last ten seconds, far longer than the test.
#include "kit/backend.h"

#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class WindowSound : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two tracks as Ogg Vorbis only, made from the folder's WAVs by sox (a base dependency).
        for (const char* track : {"bgm0", "bgm1"}) {
            const std::filesystem::path wav = dir.Data(std::string(track) + ".wav");
            const std::string command = "sox '" + wav.string() + "' -r 44100 '" +
                                        dir.Data(std::string(track) + ".ogg").string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            std::filesystem::remove(wav);
        }
        ASSERT_TRUE(kit::sdlBackend.start({.pauseOnFocusLoss = false, .replayDrives = true}));
    }
    void TearDown() override {
        kit::sdlBackend.stop();
    }

    test::GameDir dir;
    test::ScopedCwd cwd{dir.Path()};
};

TEST_F(WindowSound, AnOggTrackPlaysUnderItsWavNameAsTheOneMusicStream) {
    const int shot = kit::sdlBackend.loadSound("data/shot.wav");
    const int first = kit::sdlBackend.loadSound("data/bgm0.wav");
    const int second = kit::sdlBackend.loadSound("data/bgm1.wav");
    ASSERT_GE(shot, 0);
    ASSERT_GE(first, 0) << "bgm0.ogg did not load for data/bgm0.wav";
    ASSERT_GE(second, 0);
    EXPECT_EQ(kit::sdlBackend.loadSound("data/bgm9.wav"), -1) << "neither file is there";

    EXPECT_EQ(kit::sdlBackend.soundState(first), 0);
    kit::sdlBackend.playSound(first);
    kit::sdlBackend.playSound(shot); // a chunk, on a channel of its own
    EXPECT_EQ(kit::sdlBackend.soundState(first), 1);

    // Stopping a track that is not the one streaming leaves the stream alone.
    kit::sdlBackend.stopSound(second);
    EXPECT_EQ(kit::sdlBackend.soundState(first), 1);
    // Starting another track takes the stream over.
    kit::sdlBackend.playSound(second);
    EXPECT_EQ(kit::sdlBackend.soundState(first), 0);
    EXPECT_EQ(kit::sdlBackend.soundState(second), 1);
    kit::sdlBackend.stopSound(second);
    EXPECT_EQ(kit::sdlBackend.soundState(second), 0);
}

} // namespace
