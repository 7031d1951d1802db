// The level music: the track of each band, the jingle between bands, repeats by polling, the
// stop at game over and what missing files do, read back Frame by Frame from the kit trace.
#include "audio/music.h"

#include "audio/sound_bank.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "shared/game_record.h"
#include "support/game_dir.h"
#include "support/kit_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Lengths in Frames; each track has its own so a wrong track shows in the timing too.
constexpr int JingleFrames = 30;
constexpr int TrackFrames[5] = {50, 60, 70, 80, 90};

std::map<std::string, int> SoundFrames() {
    std::map<std::string, int> frames = test::DefaultSoundFrames();
    frames["quorv.wav"] = JingleFrames;
    for (int t = 0; t < 5; ++t) {
        frames["bgm" + std::to_string(t) + ".wav"] = TrackFrames[t];
    }
    return frames;
}

std::string Play(const std::string& name) {
    return "P data/" + name + "\n";
}

std::string Stop(const std::string& name) {
    return "S data/" + name + "\n";
}

std::string Track(int t) {
    return "bgm" + std::to_string(t) + ".wav";
}

class MusicTest : public ::testing::Test {
  protected:
    explicit MusicTest(const std::map<std::string, int>& frames = SoundFrames())
        : dir(frames), session(dir) {}

    void SetUp() override {
        LoadSounds();
        ResetMusic();
        Level = 0;
    }

    // One play Frame as far as the music goes; returns the sounds started and stopped.
    std::string PlayFrame(bool dead = false) {
        kit::BeginFrame();
        session.ClearTrace();
        UpdateMusic(Level);
        if (dead) {
            StopMusic();
        }
        return session.Since();
    }

    // Runs Frames until a sound call is made, at most `limit`; returns how many Frames ran.
    int FramesUntilSound(int limit, std::string& sounds) {
        for (int n = 1; n <= limit; ++n) {
            sounds = PlayFrame();
            if (!sounds.empty()) {
                return n;
            }
        }
        return -1;
    }

    test::GameDir dir;
    test::KitSession session;
};

TEST_F(MusicTest, FirstBandStartsAtOnceAndRepeats) {
    EXPECT_EQ(musicState, 210);
    EXPECT_EQ(PlayFrame(), Play(Track(0)));
    EXPECT_EQ(musicState, 0);
    // Started in Frame 1, it plays through Frame 50 and starts again in Frame 51.
    for (int pass = 1; pass <= 3; ++pass) {
        for (int frame = 1; frame < TrackFrames[0]; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "pass " << pass << ", Frame " << frame;
        }
        EXPECT_EQ(PlayFrame(), Play(Track(0))) << "pass " << pass;
        EXPECT_EQ(musicState, 0);
    }
}

TEST_F(MusicTest, EachBandBoundaryCutsTheTrackPlaysTheJingleThenTheNextTrack) {
    // The Level rises one at a time; walk through every boundary in one game.
    struct Boundary {
        int below, above;       // the Levels either side
        int oldTrack, newTrack; // the track cut off and the one that follows the jingle
        int oldState, newState;
    };
    const Boundary boundaries[] = {
        {24, 25, 0, 1, 0, 5}, {49, 50, 1, 2, 5, 4}, {74, 75, 2, 3, 4, 3}, {99, 100, 3, 4, 3, 2}};
    Level = 24;
    ASSERT_EQ(PlayFrame(), Play(Track(0)));
    for (const Boundary& b : boundaries) {
        // Halfway through the old band's track.
        Level = b.below;
        for (int frame = 0; frame < 10; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.below;
        }
        ASSERT_EQ(musicState, b.oldState);
        Level = b.above;
        std::vector<int> states;
        EXPECT_EQ(PlayFrame(), Stop(Track(b.oldTrack)) + Play("quorv.wav")) << "Level " << b.above;
        states.push_back(musicState);
        // The jingle plays out; the new track starts in the first Frame it is silent.
        for (int frame = 1; frame < JingleFrames; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.above << ", Frame " << frame;
            states.push_back(musicState);
        }
        EXPECT_EQ(PlayFrame(), Play(Track(b.newTrack))) << "Level " << b.above;
        states.push_back(musicState);
        EXPECT_EQ(states.front(), 1);
        EXPECT_EQ(states.back(), b.newState);
        EXPECT_EQ(std::vector<int>(states.begin(), states.end() - 1),
                  std::vector<int>(std::size_t(JingleFrames), 1));
        // The new track repeats; the old one, already silent, is not stopped again.
        for (int frame = 1; frame < TrackFrames[b.newTrack]; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.above << ", Frame " << frame;
        }
        EXPECT_EQ(PlayFrame(), Play(Track(b.newTrack))) << "Level " << b.above;
        EXPECT_EQ(musicState, b.newState);
    }
    // Far above 100, track 4 keeps repeating.
    Level = 150;
    for (int pass = 0; pass < 3; ++pass) {
        std::string sounds;
        EXPECT_EQ(FramesUntilSound(200, sounds), TrackFrames[4]);
        EXPECT_EQ(sounds, Play(Track(4)));
        EXPECT_EQ(musicState, 2);
    }
}

TEST_F(MusicTest, LevelsInsideABandStopTheLowerTrackEveryFrame) {
    // A track of the band below that is somehow playing is cut off in the next Frame.
    Level = 30;
    ASSERT_EQ(PlayFrame(), Play("quorv.wav"));
    std::string sounds;
    ASSERT_EQ(FramesUntilSound(100, sounds), JingleFrames);
    ASSERT_EQ(sounds, Play(Track(1)));
    kit::PlaySound(musicTracks[0]);
    EXPECT_EQ(PlayFrame(), Stop(Track(0)));
    EXPECT_EQ(musicState, 5);
}

TEST_F(MusicTest, DeadPhaseStopsTheMusicInTheSameFrame) {
    Level = 10;
    PlayFrame();
    PlayFrame();
    // The ship is destroyed: the update still runs first, then the stop.
    EXPECT_EQ(PlayFrame(true), Stop(Track(0)));
    EXPECT_EQ(musicState, 210);
    // Every dead Frame, by band: below 25 track 0 restarts and stops, 25 to 49 the jingle does,
    // from 50 on nothing starts at all.
    const std::tuple<int, std::string> cases[] = {
        {0, Play(Track(0)) + Stop(Track(0))},
        {24, Play(Track(0)) + Stop(Track(0))},
        {25, Play("quorv.wav") + Stop("quorv.wav")},
        {49, Play("quorv.wav") + Stop("quorv.wav")},
        {50, ""},
        {99, ""},
        {180, ""},
    };
    for (const auto& [level, sounds] : cases) {
        Level = level;
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(PlayFrame(true), sounds) << "Level " << level;
            EXPECT_EQ(musicState, 210);
        }
    }
    // After the restart the next game's first play Frame starts track 0 again.
    Level = 0;
    EXPECT_EQ(PlayFrame(), Play(Track(0)));
    EXPECT_EQ(musicState, 0);
}

TEST_F(MusicTest, StopMusicStopsOnlyThePlayingMusicInOrder) {
    kit::PlaySound(shotSound);
    kit::PlaySound(bombSound);
    kit::PlaySound(musicTracks[3]);
    kit::PlaySound(musicTracks[1]);
    kit::PlaySound(quorvSound);
    musicState = 4;
    session.ClearTrace();
    StopMusic();
    EXPECT_EQ(session.Since(), Stop("quorv.wav") + Stop(Track(1)) + Stop(Track(3)));
    EXPECT_EQ(musicState, 210);
    EXPECT_EQ(kit::SoundState(shotSound), 1);
    EXPECT_EQ(kit::SoundState(bombSound), 1);
}

class MusicWithoutJingleTest : public MusicTest {
  protected:
    MusicWithoutJingleTest() : MusicTest(WithoutJingle()) {}
    static std::map<std::string, int> WithoutJingle() {
        std::map<std::string, int> frames = SoundFrames();
        frames["quorv.wav"] = -1;
        return frames;
    }
};

TEST_F(MusicWithoutJingleTest, MusicNeverLeavesTrackZero) {
    EXPECT_EQ(PlayFrame(), Play(Track(0)));
    Level = 25;
    EXPECT_EQ(PlayFrame(), Stop(Track(0)));
    for (const int level : {25, 40, 50, 80, 120}) {
        Level = level;
        for (int frame = 0; frame < 200; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << level;
            ASSERT_EQ(musicState, 0);
        }
    }
    // The stop at game over skips the missing jingle.
    EXPECT_EQ(PlayFrame(true), "");
}

class MusicWithoutTrackOneTest : public MusicTest {
  protected:
    MusicWithoutTrackOneTest() : MusicTest(WithoutTrackOne()) {}
    static std::map<std::string, int> WithoutTrackOne() {
        std::map<std::string, int> frames = SoundFrames();
        frames["bgm1.wav"] = -1;
        return frames;
    }
};

TEST_F(MusicWithoutTrackOneTest, AMissingTrackIsNeverStartedAndTheStateWaits) {
    Level = 25;
    EXPECT_EQ(PlayFrame(), Play("quorv.wav"));
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_EQ(PlayFrame(), "");
        ASSERT_EQ(musicState, 1);
    }
    // In the next band the state 1 lets track 2 start at once, with no jingle.
    Level = 50;
    EXPECT_EQ(PlayFrame(), Play(Track(2)));
    EXPECT_EQ(musicState, 4);
}

} // namespace
