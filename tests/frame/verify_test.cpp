// --verify: one JSON line per game over, as the headless trace of the same replay shows the game
// (score panel, Level, ship type in the Frame GAME OVER first shows), then the summary; no file of
// the player's read or written; refusals with status 2 and nothing on standard output.
#include "frame/frame.h"
#include "frame/rules_version.h"
#include "kit/kit_setup.h"
#include "kit/replay.h"
#include "support/game_dir.h"
#include "support/kit_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Z held in two games: the invaders' fire ends each, R returns to the title, X starts the next.
constexpr const char* TwoGames = "ZORBATHEX-REPLAY 1\nseed 1\n1 X\n1200 Z\n1 R\n20 -\n1 X\n"
                                 "3400 Z\n1 R\n10 -\n";

std::string After(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

// What --verify must print for a replay whose headless trace this is.
std::string ResultsShownBy(const std::string& trace) {
    std::ostringstream out;
    std::istringstream lines(trace);
    std::string line, score, level, ship;
    long frames = 0;
    int games = 0;
    bool over = false, wasOver = false;
    const auto endFrame = [&] {
        if (over && !wasOver) {
            out << "{\"game\":" << ++games << ",\"score\":" << score << ",\"level\":" << level
                << ",\"frame\":" << frames << ",\"ship\":\"" << ship << "\"}\n";
        }
        wasOver = over;
        over = false;
    };
    while (std::getline(lines, line)) {
        if (line.rfind("F ", 0) == 0) {
            if (frames > 0) {
                endFrame();
            }
            ++frames;
        } else if (line == "T 250 330 255 0 0 16 GAME OVER") {
            over = true;
        } else if (const std::string s = After(line, "T 100 50 255 255 255 16 SCORE: ");
                   !s.empty()) {
            score = s;
        } else if (const std::string l = After(line, "T 500 50 255 255 255 16 Lv:"); !l.empty()) {
            level = l;
        } else if (const std::string t = After(line, "T 50 600 255 255 255 16 TYPE: ");
                   !t.empty()) {
            ship.clear();
            for (const char c : t) {
                ship += char(std::tolower(static_cast<unsigned char>(c)));
            }
        }
    }
    endFrame();
    out << "{\"frames\":" << frames << ",\"games\":" << games << ",\"rules\":\"" << RulesVersion
        << "\"}\n";
    return out.str();
}

test::RunResult Verify(const test::GameDir& dir, const std::string& replay) {
    dir.WriteFile("r.replay", replay);
    test::RunResult run = test::RunGame(dir, "--verify r.replay > out.txt");
    run.trace = dir.ReadFile("out.txt");
    return run;
}

} // namespace

TEST(Verify, EachGameOverIsPrintedAsTheTraceShowsIt) {
    std::vector<std::pair<std::string, std::string>> cases; // name, replay
    for (const auto& entry : std::filesystem::directory_iterator(ZORBATHEX_REPLAY_DIR)) {
        if (entry.path().extension() == ".replay") {
            test::GameDir read;
            std::filesystem::copy_file(entry.path(), read.Path() / "r");
            cases.emplace_back(entry.path().filename().string(), read.ReadFile("r"));
        }
    }
    cases.emplace_back("two games", TwoGames);
    int games = 0;
    for (const auto& [name, replay] : cases) {
        test::GameDir dir;
        const test::RunResult traced = test::RunHeadless(dir, replay);
        ASSERT_EQ(traced.status, 0) << name << ": " << traced.err;
        const std::string expected = ResultsShownBy(traced.trace);
        test::GameDir fresh; // the headless run above wrote its record into its save file
        const test::RunResult run = Verify(fresh, replay);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(run.trace, expected) << name;
        games += int(std::count(expected.begin(), expected.end(), '\n')) - 1;
        if (name == "two games") {
            EXPECT_NE(expected.find("{\"game\":2,"), std::string::npos)
                << "the second game must end within the replay:\n"
                << expected;
        }
    }
    EXPECT_GE(games, 3) << "game overs to compare";
}

// An empty best record, whatever the player's record is, and no file of the player's touched:
// neither the save file beside data/ in a portable game nor the user's folder of an installed one.
TEST(Verify, ReadsAndWritesNoFileOfThePlayers) {
    test::GameDir empty;
    const test::RunResult reference = Verify(empty, TwoGames);
    ASSERT_EQ(reference.status, 0) << reference.err;

    test::GameDir dir;
    const std::string record("\x9f\x86\x01\x00\x32\x00\x00\x00", 8); // 99999, Level 50
    dir.WriteFile("data/save.dat", record);
    dir.WriteFile("data/settings.txt", "volume = 30\n");
    const auto before = std::filesystem::last_write_time(dir.Data("save.dat"));
    const test::RunResult run = Verify(dir, TwoGames);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.trace, reference.trace);
    EXPECT_EQ(dir.ReadFile("data/save.dat"), record);
    EXPECT_EQ(std::filesystem::last_write_time(dir.Data("save.dat")), before);
    EXPECT_EQ(dir.ReadFile("data/settings.txt"), "volume = 30\n");

    // Installed: started away from data/, the game finds the folder beside the program and would
    // keep the player's files in the user's folder; a headless run does, a verification does not.
    const std::string installed =
        "mkdir -p away && cd away && XDG_DATA_HOME=\"$PWD/../user\" \"$GAME\" ";
    test::GameDir away;
    away.WriteFile("r.replay", TwoGames);
    const test::RunResult verified = test::RunShell(away, installed + "--verify ../r.replay > o");
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_FALSE(std::filesystem::exists(away.Path() / "user")) << "the user's folder is made";
    EXPECT_NE(away.ReadFile("away/o").find("\"games\":2,"), std::string::npos);
    const test::RunResult headless =
        test::RunShell(away, installed + "--headless --replay ../r.replay");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_TRUE(std::filesystem::exists(away.Path() / "user/zorbathex/save.dat"))
        << "the check above would see a user's folder";
}

TEST(Verify, RefusalsAndFailures) {
    const std::string rules = std::string("rules ") + RulesVersion + "\n";
    const std::tuple<std::string, std::string, int, std::string> cases[] = {
        // replay, extra arguments, status, the start of standard error
        {"ZORBATHEX-REPLAY 2\nseed 1\nrules 0.9\n5 -\n", "", 2,
         "zorbathex: r.replay: recorded under rules version '0.9', and this game plays rules "
         "version '" +
             std::string(RulesVersion) + "'\n"},
        {"ZORBATHEX-REPLAY 2\nseed 1\n5 -\n", "", 2,
         "zorbathex: r.replay:3: missing 'rules R' line before the first 'COUNT KEYS' line\n"},
        {"ZORBATHEX-REPLAY 1\nseed 1\n5 Q\n", "", 2, "zorbathex: r.replay:3: unknown key 'Q'\n"},
        {"ZORBATHEX-REPLAY 1\nseed 1\n5 -\n", "--trace t.txt", 2,
         "zorbathex: --trace excludes --verify"},
        {"ZORBATHEX-REPLAY 1\nseed 1\n5 -\n", "--seed 3", 2, "zorbathex: --seed excludes --verify"},
        {"ZORBATHEX-REPLAY 2\nseed 1\n" + rules + "5 -\n", "> /dev/full", 1,
         "zorbathex: cannot write the results\n"},
    };
    for (const auto& [replay, extra, status, message] : cases) {
        test::GameDir dir;
        dir.WriteFile("r.replay", replay);
        const std::string output = extra.find('>') == std::string::npos ? " > out.txt" : "";
        const test::RunResult run = test::RunGame(dir, "--verify r.replay " + extra + output);
        EXPECT_EQ(run.status, status) << replay << extra;
        EXPECT_EQ(run.err.substr(0, message.size()), message) << replay << extra;
        if (status == 2) {
            EXPECT_EQ(dir.ReadFile("out.txt"), "") << "nothing runs: " << replay;
        }
    }
    // Playing a replay refuses other rules alike.
    test::GameDir dir;
    dir.WriteFile("old.replay", "ZORBATHEX-REPLAY 2\nseed 1\nrules 0\n5 -\n");
    const test::RunResult played = test::RunGame(dir, "--headless --replay old.replay");
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.err, "zorbathex: old.replay: recorded under rules version '0', and this game "
                          "plays rules version '" +
                              std::string(RulesVersion) + "'\n");
    // Version 1 plays as the current rules, and a version 2 of this game's rules plays.
    const test::RunResult v2 = Verify(dir, "ZORBATHEX-REPLAY 2\nseed 1\n" + rules + "5 -\n");
    EXPECT_EQ(v2.status, 0) << v2.err;
    EXPECT_EQ(v2.trace,
              std::string("{\"frames\":5,\"games\":0,\"rules\":\"") + RulesVersion + "\"}\n");
}

// The kit writes each game over into the replay it records: the header a recorded session gets
// lists what a verification of it prints.
TEST(Verify, ARecordedHeaderListsWhatAVerificationPrints) {
    test::GameDir dir;
    std::string error;
    const auto keys = kit::ParseReplay(TwoGames, "two", error);
    ASSERT_TRUE(keys) << error;
    kit::Replay recorded;
    recorded.version = 2;
    recorded.rules = RulesVersion;
    {
        test::KitSession session(dir, &*keys, keys->seed, &recorded);
        StartGame();
        kit::RunLoop(RunFrame);
    }
    recorded.seed = keys->seed;
    ASSERT_EQ(recorded.games.size(), 2u);
    test::GameDir verifyDir;
    const test::RunResult run = Verify(verifyDir, kit::FormatReplay(recorded));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string listed;
    for (const kit::ReplayGame& game : recorded.games) {
        listed += "{\"game\":" + std::to_string(game.number) +
                  ",\"score\":" + std::to_string(game.score) +
                  ",\"level\":" + std::to_string(game.level) +
                  ",\"frame\":" + std::to_string(game.frame) + ",\"ship\":\"" + game.ship + "\"}\n";
    }
    EXPECT_EQ(run.trace.substr(0, listed.size()), listed);
}
