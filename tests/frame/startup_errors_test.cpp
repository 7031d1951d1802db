// Starting where something is missing: one clear line on stderr, and never a box that waits for
// a click when a replay or a script drives the game.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

TEST(StartupErrors, EachProblemGivesOneLineAndNoRunWaitsForAClick) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    const std::tuple<std::string, std::string, int, std::string, const char*> cases[] = {
        {"", noDisplay + "\"$GAME\" --replay run.replay", 1, "zorbathex: no display to open",
         "a window with no display named is refused"},
        {"", noDisplay + "\"$GAME\" --headless --replay run.replay", 0, "",
         "a headless run needs no display"},
        {"atari full.ttf", "SDL_VIDEODRIVER=dummy \"$GAME\" --replay run.replay", 0,
         "zorbathex: cannot load the font data/atari full.ttf; the game runs without text",
         "a replay without the font plays on, with no box to dismiss"},
    };
    for (const auto& [removed, command, status, line, why] : cases) {
        test::GameDir dir;
        if (!removed.empty()) {
            std::filesystem::remove(dir.Data(removed));
        }
        dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n30 -\n");
        const test::RunResult run = test::RunShell(dir, command + " > /dev/null");
        EXPECT_EQ(run.status, status) << why << ": " << run.err;
        if (line.empty()) {
            EXPECT_EQ(run.err, "") << why;
        } else {
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << why << ": " << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << why << ": one line: " << run.err;
        }
    }
}
