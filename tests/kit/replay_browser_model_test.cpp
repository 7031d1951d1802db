// The replay browser's model: its two views of the kept sessions, the selection, the removal
// after a confirmation and the replay chosen to watch.
#include "kit/replay_browser_model.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using kit::BrowserInput;
using Outcome = kit::ReplayBrowserModel::Outcome;

// A session started on 2026-12-14 at 10:mm, with one game per score given (Level = score / 100).
kit::Replay Session(int minute, std::initializer_list<int> scores, const char* name = "") {
    // Builds the session in memory; it reaches the disk when a test passes it to KeepSession. The
    // minute serves as both the seed and the start time, so a larger minute means a newer session.
    kit::Replay session;
    session.version = 2;
    session.seed = std::uint64_t(minute);
    session.rules = "1";
    session.name = name;
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-14T10:%02d:07Z", minute);
    session.date = date;
    int number = 0;
    for (const int score : scores) {
        ++number;
        // Games are numbered from 1 in score order. Scores {300, 900} give game 1 at level 3 and
        // game 2 at level 9, with 1000 and 2000 as their fourth values.
        session.games.push_back(
            {number, score, score / 100, std::uint64_t(1000 * number), "danmaku"});
    }
    // A single run with no keys held, as long as the last game's fourth value: two games give 2000
    // frames.
    session.runs.push_back({std::uint32_t(1000 * number), 0});
    return session;
}

} // namespace

TEST(ReplayBrowserModel, SessionsNewestFirstAndTheTopTenByScore) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "replays";
    ASSERT_TRUE(kit::KeepSession(folder, Session(1, {300, 900}, "Ada")));
    ASSERT_TRUE(kit::KeepSession(folder, Session(2, {500})));
    kit::ReplayBrowserModel model;
    model.Open(folder);

    // Asserted rather than expected, because the lines below index the rows.
    ASSERT_EQ(model.Rows().size(), 2u);
    const kit::BrowserRow& newest = model.Rows()[0];
    // The row shows the stored "2026-12-14T10:02:07Z" with a blank for the T and without the
    // seconds.
    EXPECT_EQ(newest.date, "2026-12-14 10:02");
    // This session was kept with an empty name, which the list shows as a dash.
    EXPECT_EQ(newest.name, "-");
    EXPECT_EQ(newest.games, 1);
    const kit::BrowserRow& older = model.Rows()[1];
    EXPECT_EQ(older.name, "Ada");
    EXPECT_EQ(older.games, 2);
    EXPECT_EQ(older.score, 900) << "a session shows its best game";
    EXPECT_EQ(older.level, 9);
    EXPECT_EQ(older.ship, "danmaku");

    EXPECT_EQ(model.Input(BrowserInput::OtherView), Outcome::None);
    EXPECT_EQ(model.View(), kit::BrowserView::BestGames);
    // This view has one row per game instead of one per session: two from Ada's session and one
    // from the other.
    ASSERT_EQ(model.Rows().size(), 3u);
    const int scores[] = {900, 500, 300};
    // The two sessions interleave: 900 is game 2 of Ada's session, 500 is game 1 of the unnamed
    // one, and 300 is game 1 of Ada's again.
    const int games[] = {2, 1, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model.Rows()[i].score, scores[i]);
        EXPECT_EQ(model.Rows()[i].game, games[i]) << "watching starts at this game's title";
    }
    // Enter on the best game: its session, from its own title.
    EXPECT_EQ(model.Input(BrowserInput::Enter), Outcome::Watch);
    EXPECT_EQ(model.Chosen().file, older.file);
    EXPECT_EQ(model.Chosen().game, 2);
    // With no confirmation open, Back closes the browser. During a confirmation it answers the
    // question instead, as the delete test shows.
    EXPECT_EQ(model.Input(BrowserInput::Back), Outcome::Close);
}

TEST(ReplayBrowserModel, TheSelectionStaysInTheListAndScrollsAPageAtATime) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "replays";
    // Forty sessions with distinct minutes, each holding one game, so both views have more entries
    // than they need for this test.
    for (int minute = 0; minute < 40; ++minute) {
        ASSERT_TRUE(kit::KeepSession(folder, Session(minute, {minute})));
    }
    kit::ReplayBrowserModel model;
    model.Open(folder);
    const int page = kit::ReplayBrowserModel::RowsShown;
    // The steps run in order on one model, so each starts where the previous one ended. The window
    // moves just far enough to show the selection: PageDown from row 1 selects 1 + page, and the
    // first row shown becomes 2.
    const std::tuple<BrowserInput, int, int> steps[] = {
        // input, selected after it, first row shown
        {BrowserInput::Up, 0, 0},
        {BrowserInput::Down, 1, 0},
        {BrowserInput::PageDown, 1 + page, 2},
        {BrowserInput::Last, 39, 40 - page},
        {BrowserInput::Down, 39, 40 - page},
        {BrowserInput::PageUp, 39 - page, 39 - page},
        {BrowserInput::First, 0, 0},
    };
    for (const auto& [input, selected, first] : steps) {
        model.Input(input);
        EXPECT_EQ(model.Selected(), selected) << int(input);
        EXPECT_EQ(model.FirstShown(), first) << int(input);
    }
    model.Input(BrowserInput::Last);
    model.Input(BrowserInput::OtherView);
    // Forty games are on offer, and the view cuts them to the best ones.
    EXPECT_EQ(model.Rows().size(), kit::BestGameCount);
    EXPECT_EQ(model.Selected(), 0) << "another view starts at its top";
}

TEST(ReplayBrowserModel, DeleteRemovesTheSessionOnlyOnceConfirmed) {
    test::GameDir dir;
    const std::filesystem::path folder = dir.Path() / "replays";
    ASSERT_TRUE(kit::KeepSession(folder, Session(1, {100})));
    ASSERT_TRUE(kit::KeepSession(folder, Session(2, {200, 50})));
    kit::ReplayBrowserModel model;
    model.Open(folder);
    // A copy of the path, taken before the removal, so it can still be looked up once its row is
    // gone.
    const std::filesystem::path newest = model.Rows()[0].file;

    EXPECT_EQ(model.Input(BrowserInput::Delete), Outcome::None);
    EXPECT_TRUE(model.Confirming());
    EXPECT_NE(model.Message().find("2026-12-14 10:02 (2 games)"), std::string::npos)
        << model.Message();
    EXPECT_EQ(model.Input(BrowserInput::Back), Outcome::None) << "Esc keeps it, browser open";
    EXPECT_FALSE(model.Confirming());
    EXPECT_TRUE(std::filesystem::exists(newest));

    model.Input(BrowserInput::Delete);
    EXPECT_EQ(model.Input(BrowserInput::Enter), Outcome::None) << "Enter confirms, no watch";
    EXPECT_FALSE(std::filesystem::exists(newest));
    ASSERT_EQ(model.Rows().size(), 1u);
    // The session scoring 100 is the one left, so the removal took the selected file and not its
    // neighbour.
    EXPECT_EQ(model.Rows()[0].score, 100);
    EXPECT_NE(model.Message().find("Removed"), std::string::npos);

    // The last one, from the top ten: the list is then empty, and Enter returns.
    model.Input(BrowserInput::OtherView);
    model.Input(BrowserInput::Delete);
    model.Input(BrowserInput::Enter);
    EXPECT_TRUE(model.Rows().empty());
    EXPECT_EQ(model.Input(BrowserInput::Delete), Outcome::None);
    EXPECT_FALSE(model.Confirming()) << "nothing to remove";
    EXPECT_EQ(model.Input(BrowserInput::Enter), Outcome::Close);
}

TEST(ReplayBrowserModel, AMissingFolderIsAnEmptyList) {
    test::GameDir dir;
    kit::ReplayBrowserModel model;
    model.Open(dir.Path() / "replays");
    EXPECT_TRUE(model.Rows().empty());
    model.Open({});
    EXPECT_TRUE(model.Rows().empty());
    // Moving in an empty list must leave the selection at 0 and not step to a row that does not
    // exist.
    EXPECT_EQ(model.Input(BrowserInput::Down), Outcome::None);
    EXPECT_EQ(model.Selected(), 0);
}
