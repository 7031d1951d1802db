// The kept sessions: written under a name that sorts by age, replaced whole, listed newest first,
// and pruned to the newest ones plus those holding one of the ten best games.
#include "kit/kept_replays.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// A session started on 2026-12-14 at 10:mm:ss, with one game per score given.
kit::Replay Session(int minute, int second, std::initializer_list<int> scores) {
    kit::Replay session;
    session.version = 2;
    session.seed = std::uint64_t(minute * 100 + second);
    session.rules = "1";
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-14T10:%02d:%02dZ", minute, second);
    session.date = date;
    int number = 0;
    for (const int score : scores) {
        ++number;
        session.games.push_back({number, score, 3, std::uint64_t(1000 * number), "normal"});
    }
    session.runs.push_back({std::uint32_t(1000 * number), 0});
    return session;
}

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(KeptReplays, ASessionIsWrittenWholeUnderItsNameAndReplacedAtTheNextGameOver) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "prefs" / "replays";
    kit::Replay session = Session(31, 7, {120});
    EXPECT_EQ(kit::KeptFileName(session), "session-20261214-103107-3107.replay");
    ASSERT_TRUE(kit::KeepSession(folder, session)) << "the folder is made when missing";
    session.games.push_back({2, 450, 4, 2000, "speed"});
    kit::AppendFrame(session, kit::ReplayX);
    ASSERT_TRUE(kit::KeepSession(folder, session));
    EXPECT_EQ(Names(folder), std::set<std::string>{"session-20261214-103107-3107.replay"});
    std::string error;
    const auto back = kit::ReadReplayFile((folder / kit::KeptFileName(session)).string(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(kit::FormatReplay(*back), kit::FormatReplay(session));
    const std::vector<kit::KeptSession> listed = kit::ListKeptSessions(folder);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].header.games, session.games);
    EXPECT_TRUE(listed[0].header.runs.empty()) << "a list reads headers only";
}

TEST(KeptReplays, TheNewestAndTheBestAreKeptAndNothingElseIsTouched) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "replays";
    // The three oldest sessions hold the best games; the 105 newer ones score 1 .. 105.
    ASSERT_TRUE(kit::KeepSession(folder, Session(0, 1, {5000, 7})));
    ASSERT_TRUE(kit::KeepSession(folder, Session(0, 2, {4000})));
    ASSERT_TRUE(kit::KeepSession(folder, Session(0, 3, {8})));
    for (int i = 1; i <= 105; ++i) {
        ASSERT_TRUE(kit::KeepSession(folder, Session(1 + i / 60, i % 60, {i})));
    }
    dir.WriteFile("replays/notes.txt", "mine");
    dir.WriteFile("replays/broken.replay", "not a replay");

    const std::vector<kit::KeptSession> sessions = kit::ListKeptSessions(folder);
    // 100 newest (scores 6 .. 105), and the two old ones with the best games; the third old one
    // and the five oldest of the newer ones (scores 1 .. 5) are gone.
    ASSERT_EQ(sessions.size(), 102u);
    EXPECT_EQ(sessions.front().header.games[0].score, 105);
    EXPECT_EQ(sessions.back().header.date, "2026-12-14T10:00:01Z");
    const std::vector<kit::BestGame> best = kit::BestGames(sessions);
    ASSERT_EQ(best.size(), kit::BestGameCount);
    EXPECT_EQ(best[0].game.score, 5000);
    EXPECT_EQ(best[1].game.score, 4000);
    EXPECT_EQ(best[2].game.score, 105);
    EXPECT_EQ(sessions[best[0].session].header.date, "2026-12-14T10:00:01Z");
    EXPECT_EQ(dir.ReadFile("replays/notes.txt"), "mine");
    EXPECT_EQ(dir.ReadFile("replays/broken.replay"), "not a replay") << "not ours to remove";
}

TEST(KeptReplays, OnlyTheGamesOwnTemporariesOlderThanTheSessionAreSwept) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "replays";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, bool> cases[] = {
        {"session-20261214-103107-3107.replay.4242.tmp", true},
        {"session-20261214-103107-3107.replay.1.tmp", true},
        {"session-20261214-103107-3107.replay", false},     // a kept session
        {"session-20261214-103107-3107.replay.tmp", false}, // no process
        {"session-20261214-103107-3107.replay.42x.tmp", false},
        {"session-20261214-103107-3107.txt.4242.tmp", false},
        {"save.dat.4242.tmp", false},
        {"notes.4242.tmp", false},
    };
    for (const auto& [name, swept] : cases) {
        dir.WriteFile(std::string("replays/") + name, "x");
    }
    // One of ours written after the session started: a copy of the game writing now.
    const auto start = std::filesystem::file_time_type::clock::now();
    const std::filesystem::path newer = folder / "session-20261214-110000-1.replay.77.tmp";
    dir.WriteFile("replays/session-20261214-110000-1.replay.77.tmp", "x");
    std::filesystem::last_write_time(newer, start + std::chrono::seconds(5));
    for (const auto& [name, swept] : cases) {
        std::filesystem::last_write_time(folder / name, start - std::chrono::seconds(60));
    }

    EXPECT_EQ(kit::SweepKeptTemporaries(folder, start), 2);
    for (const auto& [name, swept] : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / name), !swept) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(newer));
    EXPECT_EQ(kit::SweepKeptTemporaries(dir.Path() / "missing", start), 0);
}
