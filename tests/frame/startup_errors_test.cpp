// Starting where something is missing: one clear line on stderr, and never a box that waits for
// a click when a replay or a script drives the game.
#include "kit/sdl/parts.h"
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

TEST(StartupErrors, EachProblemGivesOneLineAndNoRunWaitsForAClick) {
    // Each -u drops one variable from the game's environment, so a desktop session or a driver set
    // for the test run can't supply a display.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    // Fields: a file to delete from data/, the shell command, the exit status, how stderr must
    // begin (empty for no output), and the reason.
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
        // Thirty Frames with no key held: the replay runs out, so a started game ends by itself.
        dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n30 -\n");
        const test::RunResult run = test::RunShell(dir, command + " > /dev/null");
        EXPECT_EQ(run.status, status) << why << ": " << run.err;
        // An empty prefix would match any output, so silence is compared exactly.
        if (line.empty()) {
            EXPECT_EQ(run.err, "") << why;
        } else {
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << why << ": " << run.err;
            // The first newline must also be the last character, which rules out a second line and
            // a missing line end.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << why << ": one line: " << run.err;
        }
    }
}

TEST(StartupErrors, TheFontBoxIsReadableAndSigtermEndsTheGameWhileItShows) {
    EXPECT_EQ(std::string(kit::sdl::FontFailureMessage("windows")), "フォント読込失敗");
    for (const char* driver : {"x11", "wayland"}) {
        const std::string message = kit::sdl::FontFailureMessage(driver);
        // Bytes of a multi-byte UTF-8 character fail this whether char is signed (negative) or
        // unsigned (0x80 and up).
        const bool ascii =
            std::all_of(message.begin(), message.end(), [](char c) { return c > 0 && c < 0x7F; });
        EXPECT_EQ(ascii, std::string(driver) == "x11") << driver << ": " << message;
    }
    // Checked only here, so the message checks above run even without xvfb-run.
    if (std::system("command -v xvfb-run > /dev/null") != 0) {
        GTEST_SKIP() << "xvfb-run is needed for the box";
    }
    // A player's start (no replay): the box shows under X; SIGTERM comes while it waits.
    test::GameDir dir;
    // The outer shell expands $GAME and the inner sh receives it as $0. Polls of 0.05 s bound both
    // waits: 1200 (about 60 s) for the font line, then 600 (about 30 s) after SIGTERM. A game
    // still alive is noted as held and killed, so the test can't hang on it.
    const test::RunResult run = test::RunShell(
        dir, "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
             "xvfb-run -a -s '-screen 0 800x600x24' sh -c '"
             "\"$0\" 2> game-err.txt & game=$!; n=0; "
             "until grep -q \"cannot load the font\" game-err.txt || [ $n -ge 1200 ]; do "
             "n=$((n+1)); sleep 0.05; done; kill -TERM $game; n=0; "
             "while kill -0 $game 2>/dev/null && [ $n -lt 600 ]; do n=$((n+1)); sleep 0.05; done; "
             "if kill -0 $game 2>/dev/null; then echo held > outcome.txt; kill -KILL $game; "
             "else echo ended > outcome.txt; fi' \"$GAME\"");
    EXPECT_EQ(dir.ReadFile("outcome.txt"), "ended\n") << run.err << dir.ReadFile("game-err.txt");
}
