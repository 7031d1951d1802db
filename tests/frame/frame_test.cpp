// The main loop, the key counters and the title through headless runs of the real program.
#include "frame/rules_version.h"
#include "support/game_dir.h"
#include "support/trace_diff.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string TitleFrame = "R 0 470 1100 480 0 150 0 1\n"
                               "T 50 100 255 255 255 64 ZORBATHEX\n"
                               "T 300 500 255 255 255 16 Push X Key\n"
                               "T 100 300 255 255 255 16 HIGH SCORE:0\n"
                               "T 100 400 255 255 255 16 Lv:0\n";

} // namespace

TEST(Frame, TheTitleIsDrawnExactlyAndTheReplayEndsTheRun) {
    test::GameDir dir;
    const test::RunResult run = test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 1\n3 -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.trace, "F 1\n" + TitleFrame + "F 2\n" + TitleFrame + "F 3\n" + TitleFrame);
    // Start-up recorded the first result.
    EXPECT_EQ(dir.ReadFile("data/save.dat"), std::string(8, '\0'));
}

TEST(Frame, TheTitleShowsTheStoredRecord) {
    test::GameDir dir;
    // 123456 and Level -3, little-endian.
    dir.WriteFile("data/save.dat", std::string("\x40\xE2\x01\x00\xFD\xFF\xFF\xFF", 8));
    const test::RunResult run = test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 1\n1 -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.trace.find("T 100 300 255 255 255 16 HIGH SCORE:123456\n"), std::string::npos);
    EXPECT_NE(run.trace.find("T 100 400 255 255 255 16 Lv:-3\n"), std::string::npos);
}

TEST(Frame, XStartsPlayInTheSameFrameAndRIsIgnoredWhileAlive) {
    test::GameDir dir;
    const test::RunResult run =
        test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 1\n2 -\n1 X\n3 -\n5 R\n2 -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::FrameOf(run.trace, 2), TitleFrame);
    for (int frame = 3; frame <= 13; ++frame) {
        EXPECT_EQ(test::FrameOf(run.trace, frame).find("Push X Key"), std::string::npos)
            << "Frame " << frame << " is play";
    }
    EXPECT_NE(run.trace.find("F 13\n"), std::string::npos);
    EXPECT_EQ(run.trace.find("F 14\n"), std::string::npos);
}

TEST(Frame, TheSameReplayGivesTheSameTrace) {
    const std::string replay = "ZORBATHEX-REPLAY 1\nseed 99\n5 -\n1 X\n200 Z\n100 Z,LEFT\n";
    test::GameDir first, second;
    const test::RunResult a = test::RunHeadless(first, replay);
    const test::RunResult b = test::RunHeadless(second, replay);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(test::FirstTraceDifference(a.trace, b.trace), "");
    EXPECT_NE(a.trace.find("F 306\n"), std::string::npos);
}

TEST(Frame, ARecordedSessionReplaysToTheSameTrace) {
    test::GameDir dir;
    // A real window on SDL's dummy video driver; SIGTERM closes it as a click on close would,
    // once the trace shows it has played a while (however slowly a loaded machine starts it).
    const test::RunResult live = test::RunShell(
        dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"$GAME\" --seed 4242 "
             "--record rec.replay --trace live.txt & pid=$!; "
             "until grep -q '^F 30$' live.txt 2>/dev/null || ! kill -0 $pid 2>/dev/null; do "
             "sleep 0.05; done; kill -TERM $pid; wait $pid");
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string recorded = dir.ReadFile("rec.replay");
    // Version 2: the rules version and the date of the session's start head it.
    const std::string head =
        std::string("ZORBATHEX-REPLAY 2\nseed 4242\nrules ") + RulesVersion + "\ndate 20";
    ASSERT_EQ(recorded.rfind(head, 0), 0u) << recorded;
    const test::RunResult replayed = test::RunHeadless(dir, recorded);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const std::string liveTrace = dir.ReadFile("live.txt");
    EXPECT_NE(liveTrace.find("F 30\n"), std::string::npos) << "ran for a while";
    EXPECT_EQ(test::FirstTraceDifference(liveTrace, replayed.trace), "");
}

TEST(Frame, AWindowWithoutSoundOrFontStillPlays) {
    test::GameDir dir;
    // The generated pictures, which the window's image loader can read; no font.
    for (const auto& file : std::filesystem::directory_iterator(ZORBATHEX_DATA_DIR)) {
        if (file.path().extension() == ".png") {
            std::filesystem::copy_file(file.path(), dir.Data(file.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    dir.WriteFile("keys.replay", "ZORBATHEX-REPLAY 1\nseed 5\n1 X\n59 Z\n");
    // No audio device can be opened and there is no font file: the game runs on silently,
    // drawing no text, after the font message (which the dummy driver cannot show).
    const test::RunResult run = test::RunShell(
        dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none-such \"$GAME\" --replay keys.replay "
             "--trace live.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = dir.ReadFile("live.txt");
    EXPECT_NE(trace.find("F 60\n"), std::string::npos);
    EXPECT_EQ(trace.find("\nP "), std::string::npos) << "no sound is started without a device";
    EXPECT_NE(trace.find("I data/plp.png"), std::string::npos) << "the images still draw";
}
