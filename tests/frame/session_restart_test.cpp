// A second session in the running program (a replay watched from the title starts one) plays
// exactly as the program's first: kit::Restart and StartSession leave nothing of the session
// before, neither the state that outlives a game's reset nor the kit's Frame, keys or sounds.
#include "frame/frame.h"
#include "kit/kit_setup.h"
#include "kit/replay.h"
#include "support/game_dir.h"
#include "support/kit_session.h"
#include "support/trace_diff.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

kit::Replay Read(const std::string& name) {
    std::string error;
    auto replay = kit::ReadReplayFile(std::string(ZORBATHEX_REPLAY_DIR) + "/" + name, error);
    EXPECT_TRUE(replay) << error;
    return replay ? *replay : kit::Replay{};
}

void RunToEnd() {
    while (kit::BeginFrame()) {
        RunFrame();
    }
}

} // namespace

TEST(SessionRestart, ASecondSessionPlaysAsTheProgramsFirst) {
    // The first session ends in a state far from the start: mid-game, after a game over whose
    // special, ship shape and key counters run on; or on the title.
    const std::pair<const char*, const char*> cases[] = {
        {"restart.replay", "restart"},
        {"restart.replay", "first-wave"},
        {"first-wave.replay", "restart"},
        {"title-idle.replay", "first-wave"},
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        const kit::Replay before = Read(first);
        const kit::Replay after = Read(std::string(second) + ".replay");
        test::GameDir dir;
        test::KitSession session(dir, &before, before.seed);
        StartGame();
        RunToEnd();
        ASSERT_TRUE(kit::ReplayUsedUp());
        // The record the first session saved would show on the title: as in a fresh folder.
        std::filesystem::remove(dir.Data("save.dat"));
        kit::Setup setup;
        setup.seed = after.seed;
        setup.replay = &after;
        kit::Restart(setup);
        StartSession();
        session.ClearTrace();
        RunToEnd();
        const std::filesystem::path expected =
            std::filesystem::path(ZORBATHEX_REPLAY_DIR) / (std::string(second) + ".trace");
        dir.WriteFile("second.trace", session.Since());
        EXPECT_EQ(test::FirstTraceFileDifference(expected, dir.Path() / "second.trace"), "");
    }
}
