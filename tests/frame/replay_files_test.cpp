// Every replay in tests/replays/ runs headless and must give its recorded trace byte for byte; a
// failure names the first Frame and line that differ. A changed trace says "different", not
// "wrong": set ZORBATHEX_UPDATE_TRACES=1 to re-record, then read the diff and say why in the
// commit. ZORBATHEX_REPLAY_DIR overrides the folder (e.g. to try a deliberately broken trace).
#include "support/game_dir.h"
#include "support/trace_diff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

namespace {

std::filesystem::path ReplayDir() {
    const char* chosen = std::getenv("ZORBATHEX_REPLAY_DIR");
    return chosen != nullptr ? chosen : ZORBATHEX_REPLAY_DIR;
}

} // namespace

TEST(ReplayFiles, EachReplayGivesItsRecordedTrace) {
    const bool update = std::getenv("ZORBATHEX_UPDATE_TRACES") != nullptr;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayDir())) {
        if (entry.path().extension() != ".replay") {
            continue;
        }
        const std::filesystem::path expected =
            std::filesystem::path(entry.path()).replace_extension(".trace");
        test::GameDir dir;
        std::filesystem::copy_file(entry.path(), dir.Path() / "run.replay");
        const test::RunResult run =
            test::RunGame(dir, "--headless --replay run.replay --trace trace.txt");
        ASSERT_EQ(run.status, 0) << entry.path() << ": " << run.err;
        if (update) {
            std::filesystem::copy_file(dir.Path() / "trace.txt", expected,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const std::string difference =
            test::FirstTraceFileDifference(expected, dir.Path() / "trace.txt");
        EXPECT_EQ(difference, "") << entry.path().filename();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no replays found in " << ReplayDir();
}

TEST(ReplayFiles, TheFirstDifferenceNamesItsFrameAndLine) {
    // A long trace: 20 000 Frames of four lines each after the Frame line.
    std::ostringstream longTrace;
    for (int frame = 1; frame <= 20000; ++frame) {
        longTrace << "F " << frame << "\nR 0 470 1100 480 0 150 0 1\nI data/en1.png " << frame
                  << " 100\nP data/shot.wav\nT 100 300 255 255 255 16 HIGH SCORE:0\n";
    }
    const std::string good = longTrace.str();
    std::string changed = good;
    changed.replace(changed.find("I data/en1.png 12345 100"), 24, "I data/en1.png 12345 101");
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {good, good, ""},
        {good, changed,
         "F 12345, line 61723: expected 'I data/en1.png 12345 100', got 'I data/en1.png 12345 "
         "101'"},
        {"F 1\nA\nF 2\nB\n", "F 1\nA\n", "F 1, line 3: expected 'F 2', got <end of trace>"},
        {"F 1\n", "F 1\nF 2\n", "F 1, line 2: expected <end of trace>, got 'F 2'"},
        {"X\nF 1\n", "Y\nF 1\n", "before the first Frame, line 1: expected 'X', got 'Y'"},
        {"F 1\nA\n", "F 1\nA", "F 1, line 2: the newline after it is missing"},
        {"F 1\nA", "F 1\nA\n", "F 1, line 2: the newline after it is not expected"},
        {"", "", ""},
    };
    for (const auto& [expected, actual, difference] : cases) {
        EXPECT_EQ(test::FirstTraceDifference(expected, actual), difference)
            << expected.substr(0, 40);
    }
}
