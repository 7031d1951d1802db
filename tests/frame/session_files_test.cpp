// The files a session writes besides the player's (its recording and its trace): nothing is
// touched by a run that fails to start, a recording is replaced whole or not at all, and a closed
// pipe or terminal loses no recording.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

const std::string OldReplay = "ZORBATHEX-REPLAY 1\nseed 5\n3 -\n";
const std::string OldTrace = "an older trace\n";

// A windowed session recording into r<ESC>.replay (a name with a control byte, as the messages
// must escape it) and tracing into a pipe. `whileRunning` runs once the game runs (it opens its
// trace only then), with the pipe open for reading on descriptor 3 and the game's id in $game;
// the session's status is left in status.txt.
test::RunResult Session(const test::GameDir& dir, const std::string& whileRunning) {
    return test::RunShell(dir, "r=$(printf 'r\\033.replay'); mkfifo tf; "
                               "SDL_VIDEODRIVER=dummy \"$GAME\" --record \"$r\" --trace tf & "
                               "game=$!; exec 3<tf; " +
                                   whileRunning + "; wait $game; echo $? > status.txt");
}

std::string Recording(const test::GameDir& dir) {
    return dir.ReadFile("r\x1b.replay");
}

// What a session said besides the missing font's line (the scratch data/ has no font).
std::string Said(const std::string& err) {
    const std::string font = "zorbathex: cannot load the font";
    std::string out;
    for (std::size_t start = 0; start < err.size();) {
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        if (err.compare(start, font.size(), font) != 0) {
            out += err.substr(start, end - start);
        }
        start = end;
    }
    return out;
}

} // namespace

TEST(SessionFiles, AFailedStartLeavesTheRecordingAndTheTraceAsTheyWere) {
    // What makes the start fail; whether older files are there beforehand.
    const std::tuple<std::string, bool, const char*> cases[] = {
        {"--portable", true, "no data folder"},
        {"--portable", false, "no data folder, no older files"},
        {"--installed", true, "no data folder"},
        {"", true, "no display"},
        {"", false, "no display, no older files"},
    };
    for (const auto& [option, older, why] : cases) {
        test::GameDir dir;
        if (option == "--portable" || option == "--installed") {
            fs::remove_all(dir.Path() / "data");
        }
        if (older) {
            dir.WriteFile("r.replay", OldReplay);
            dir.WriteFile("t.txt", OldTrace);
        }
        const test::RunResult run =
            test::RunShell(dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"$GAME\" " +
                                    option + " --record r.replay --trace t.txt");
        EXPECT_EQ(run.status, 1) << why << ": " << run.err;
        EXPECT_EQ(fs::exists(dir.Path() / "r.replay"), older) << why;
        EXPECT_EQ(fs::exists(dir.Path() / "t.txt"), older) << why;
        if (older) {
            EXPECT_EQ(dir.ReadFile("r.replay"), OldReplay) << why;
            EXPECT_EQ(dir.ReadFile("t.txt"), OldTrace) << why;
        }
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            EXPECT_NE(entry.path().extension(), ".tmp") << why;
        }
    }
}

TEST(SessionFiles, ARecordingThatCannotBeWrittenLeavesTheOlderOne) {
    test::GameDir dir;
    dir.WriteFile("r\x1b.replay", OldReplay);
    // The file the recording goes to first is made unwritable (as a full disk would): a folder
    // takes its name.
    const test::RunResult run =
        Session(dir, "cat <&3 > /dev/null & tmp=\"$r.$game.tmp\"; test -f \"$tmp\" && rm \"$tmp\"; "
                     "mkdir -p \"$tmp/taken\"; kill -TERM $game");
    EXPECT_EQ(dir.ReadFile("status.txt"), "1\n") << run.err;
    EXPECT_EQ(Recording(dir), OldReplay);
    EXPECT_EQ(Said(run.err), "zorbathex: r\\x1b.replay: cannot write the replay\n");
}

TEST(SessionFiles, AClosedPipeOrTerminalKeepsTheRecording) {
    // What happens to the session, its status, and the one line it says.
    const std::tuple<std::string, std::string, std::string, const char*> cases[] = {
        {"cat <&3 > /dev/null & kill -HUP $game", "0\n", "", "a closed terminal"},
        // The reader takes the first bytes of the trace and goes; the game is writing more.
        {"head -c 1 <&3 > /dev/null; exec 3<&-; kill -TERM $game", "1\n",
         "zorbathex: tf: cannot write the trace\n", "the trace's reader gone"},
    };
    for (const auto& [whileRunning, status, err, why] : cases) {
        test::GameDir dir;
        const test::RunResult run = Session(dir, whileRunning);
        EXPECT_EQ(dir.ReadFile("status.txt"), status) << why << ": " << run.err;
        EXPECT_EQ(Said(run.err), err) << why;
        EXPECT_EQ(Recording(dir).rfind("ZORBATHEX-REPLAY", 0), 0u) << why << ": recorded";
    }
}

TEST(SessionFiles, ATraceThatCannotBeWrittenIsNamedPrintably) {
    test::GameDir dir;
    dir.WriteFile("run.replay", OldReplay);
    const test::RunResult run = test::RunShell(
        dir, "ln -s /dev/full \"$(printf 't\\033[2J')\" && \"$GAME\" --headless --replay "
             "run.replay --trace \"$(printf 't\\033[2J')\"");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zorbathex: t\\x1b[2J: cannot write the trace\n");
}
