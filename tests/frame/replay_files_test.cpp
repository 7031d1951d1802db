// Every replay in tests/replays/ runs headless and must give its recorded trace byte for byte.
// A changed trace says "different", not "wrong": set ZORBATHEX_UPDATE_TRACES=1 to re-record, then
// read the diff and say why in the commit.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ReplayFiles, EachReplayGivesItsRecordedTrace) {
    const bool update = std::getenv("ZORBATHEX_UPDATE_TRACES") != nullptr;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZORBATHEX_REPLAY_DIR)) {
        if (entry.path().extension() != ".replay") {
            continue;
        }
        const std::filesystem::path expectedPath =
            std::filesystem::path(entry.path()).replace_extension(".trace");
        test::GameDir dir;
        const test::RunResult run = test::RunHeadless(dir, Slurp(entry.path()));
        ASSERT_EQ(run.status, 0) << entry.path() << ": " << run.err;
        if (update) {
            std::ofstream(expectedPath, std::ios::binary) << run.trace;
        }
        const std::string expected = Slurp(expectedPath);
        EXPECT_EQ(expected, run.trace)
            << entry.path().filename() << ": " << test::FirstDifference(expected, run.trace);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no replays found in " << ZORBATHEX_REPLAY_DIR;
}
