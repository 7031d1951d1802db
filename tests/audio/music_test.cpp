// The level music: the track of each band, the jingle between bands, repeats by polling, the
// stop at game over and what missing files do, read back Frame by Frame from the kit trace.
#include "audio/music.h"

#include "audio/sound_bank.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "seams/seams.h"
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

using enum MusicPhase;

MusicPhase Phase() {
    return seams::CurrentMusicPhase();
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
    EXPECT_EQ(Phase(), Idle);
    EXPECT_EQ(PlayFrame(), Play(Track(0)));
    EXPECT_EQ(Phase(), Band0);
    // Started in Frame 1, it plays through Frame 50 and starts again in Frame 51.
    for (int pass = 1; pass <= 3; ++pass) {
        for (int frame = 1; frame < TrackFrames[0]; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "pass " << pass << ", Frame " << frame;
        }
        EXPECT_EQ(PlayFrame(), Play(Track(0))) << "pass " << pass;
        EXPECT_EQ(Phase(), Band0);
    }
}

TEST_F(MusicTest, EachBandBoundaryCutsTheTrackPlaysTheJingleThenTheNextTrack) {
    // The Level rises one at a time; walk through every boundary in one game.
    struct Boundary {
        int below, above;       // the Levels either side
        int oldTrack, newTrack; // the track cut off and the one that follows the jingle
        MusicPhase oldPhase, newPhase;
    };
    const Boundary boundaries[] = {{24, 25, 0, 1, Band0, Band1},
                                   {49, 50, 1, 2, Band1, Band2},
                                   {74, 75, 2, 3, Band2, Band3},
                                   {99, 100, 3, 4, Band3, Band4}};
    Level = 24;
    ASSERT_EQ(PlayFrame(), Play(Track(0)));
    for (const Boundary& b : boundaries) {
        // Halfway through the old band's track.
        Level = b.below;
        for (int frame = 0; frame < 10; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.below;
        }
        ASSERT_EQ(Phase(), b.oldPhase);
        Level = b.above;
        std::vector<MusicPhase> phases;
        EXPECT_EQ(PlayFrame(), Stop(Track(b.oldTrack)) + Play("quorv.wav")) << "Level " << b.above;
        phases.push_back(Phase());
        // The jingle plays out; the new track starts in the first Frame it is silent.
        for (int frame = 1; frame < JingleFrames; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.above << ", Frame " << frame;
            phases.push_back(Phase());
        }
        EXPECT_EQ(PlayFrame(), Play(Track(b.newTrack))) << "Level " << b.above;
        phases.push_back(Phase());
        EXPECT_EQ(phases.front(), Jingle);
        EXPECT_EQ(phases.back(), b.newPhase);
        EXPECT_EQ(std::vector<MusicPhase>(phases.begin(), phases.end() - 1),
                  std::vector<MusicPhase>(std::size_t(JingleFrames), Jingle));
        // The new track repeats; the old one, already silent, is not stopped again.
        for (int frame = 1; frame < TrackFrames[b.newTrack]; ++frame) {
            ASSERT_EQ(PlayFrame(), "") << "Level " << b.above << ", Frame " << frame;
        }
        EXPECT_EQ(PlayFrame(), Play(Track(b.newTrack))) << "Level " << b.above;
        EXPECT_EQ(Phase(), b.newPhase);
    }
    // Far above 100, track 4 keeps repeating.
    Level = 150;
    for (int pass = 0; pass < 3; ++pass) {
        std::string sounds;
        EXPECT_EQ(FramesUntilSound(200, sounds), TrackFrames[4]);
        EXPECT_EQ(sounds, Play(Track(4)));
        EXPECT_EQ(Phase(), Band4);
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
    EXPECT_EQ(Phase(), Band1);
}

TEST_F(MusicTest, DeadPhaseStopsTheMusicInTheSameFrame) {
    Level = 10;
    PlayFrame();
    PlayFrame();
    // The ship is destroyed: the update still runs first, then the stop.
    EXPECT_EQ(PlayFrame(true), Stop(Track(0)));
    EXPECT_EQ(Phase(), Idle);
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
            EXPECT_EQ(Phase(), Idle);
        }
    }
    // After the restart the next game's first play Frame starts track 0 again.
    Level = 0;
    EXPECT_EQ(PlayFrame(), Play(Track(0)));
    EXPECT_EQ(Phase(), Band0);
}

TEST_F(MusicTest, StopMusicStopsOnlyThePlayingMusicInOrder) {
    kit::PlaySound(shotSound);
    kit::PlaySound(bombSound);
    kit::PlaySound(musicTracks[3]);
    kit::PlaySound(musicTracks[1]);
    kit::PlaySound(quorvSound);
    seams::SetMusicPhase(Band2);
    session.ClearTrace();
    StopMusic();
    EXPECT_EQ(session.Since(), Stop("quorv.wav") + Stop(Track(1)) + Stop(Track(3)));
    EXPECT_EQ(Phase(), Idle);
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
            ASSERT_EQ(Phase(), Band0);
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
        ASSERT_EQ(Phase(), Jingle);
    }
    // In the next band the jingle phase lets track 2 start at once, with no jingle.
    Level = 50;
    EXPECT_EQ(PlayFrame(), Play(Track(2)));
    EXPECT_EQ(Phase(), Band2);
}

} // namespace
