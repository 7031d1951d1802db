// replay_browser_model.cpp -- the replay browser's views, selection, removal and choice.
#include "kit/replay_browser_model.h"

#include <algorithm>

namespace kit {

// Builds two row lists from the kept sessions of a folder, one row per session and one per best
// game, and moves one selection over whichever list is in view. Reload fills both lists at once,
// so switching views reads nothing from disk. Input is the single entry for the player's actions:
// moves go through Select, which keeps the selection and the page's first row in range, while a
// removal takes two inputs, with confirming_ carrying the state between them.
std::string ShownDate(const std::string& date) {
    // 2026-12-14T20:31:07Z
    if (date.size() >= 16 && date[10] == 'T') {
        return date.substr(0, 10) + " " + date.substr(11, 5);
    }
    return date;
}

namespace {

BrowserRow RowOf(const KeptSession& session) {
    BrowserRow row;
    row.file = session.path;
    row.date = ShownDate(session.header.date);
    row.name = session.header.name.empty() ? "-" : session.header.name;
    row.games = int(session.header.games.size());
    return row;
}

} // namespace

void ReplayBrowserModel::Open(const std::filesystem::path& folder) {
    folder_ = folder;
    message_.clear();
    // Reload still clamps the old selection, so the reset to the top comes after it.
    Reload();
    selected_ = 0;
    first_ = 0;
}

void ReplayBrowserModel::Reload() {
    confirming_ = false;
    sessions_.clear();
    best_.clear();
    const std::vector<KeptSession> kept =
        folder_.empty() ? std::vector<KeptSession>{} : ListKeptSessions(folder_);
    for (const KeptSession& session : kept) {
        BrowserRow row = RowOf(session);
        // The session's best game stands for it.
        for (const ReplayGame& game : session.header.games) {
            // An empty ship marks a row with no game taken yet, so the first game counts even with
            // a score of 0. row.game stays 1: a session is watched from its start, whichever game
            // was best.
            if (row.ship.empty() || game.score > row.score) {
                row.score = game.score;
                row.level = game.level;
                row.ship = game.ship;
            }
        }
        sessions_.push_back(std::move(row));
    }
    for (const BestGame& best : BestGames(kept)) {
        // best.session is an index into kept, so BestGames must be given this same list.
        BrowserRow row = RowOf(kept[best.session]);
        row.game = best.game.number;
        row.score = best.game.score;
        row.level = best.game.level;
        row.ship = best.game.ship;
        best_.push_back(std::move(row));
    }
    Select(selected_);
}

const std::vector<BrowserRow>& ReplayBrowserModel::Rows() const {
    return view_ == BrowserView::Sessions ? sessions_ : best_;
}

// Accepts any row, also -1 or one past the end, so callers need no bounds checks; an empty list
// gives 0.
void ReplayBrowserModel::Select(int row) {
    const int count = int(Rows().size());
    selected_ = count == 0 ? 0 : std::clamp(row, 0, count - 1);
    if (selected_ < first_) {
        first_ = selected_;
    } else if (selected_ >= first_ + RowsShown) {
        // Scrolls just far enough: with 15 rows shown from 0, selecting row 20 makes first_ 6, and
        // rows 6 to 20 show.
        first_ = selected_ - RowsShown + 1;
    }
    // Leaves no gap below the last row when a removal shortens the list: 18 rows allow first_ up
    // to 3.
    first_ = std::clamp(first_, 0, std::max(0, count - RowsShown));
}

ReplayBrowserModel::Outcome ReplayBrowserModel::Input(BrowserInput input) {
    const std::vector<BrowserRow>& rows = Rows();
    if (confirming_) {
        // Enter removes, anything else keeps it.
        confirming_ = false;
        if (input == BrowserInput::Enter && !rows.empty()) {
            // A copy, because Reload clears the list that rows refers to.
            const BrowserRow removed = rows[std::size_t(selected_)];
            message_ = RemoveKeptSession(removed.file)
                           ? "Removed the session of " + removed.date + "."
                           : "The session of " + removed.date + " could not be removed.";
            Reload();
        } else {
            message_.clear();
        }
        return Outcome::None;
    }
    switch (input) {
    case BrowserInput::Up:
        Select(selected_ - 1);
        break;
    case BrowserInput::Down:
        Select(selected_ + 1);
        break;
    case BrowserInput::PageUp:
        Select(selected_ - RowsShown);
        break;
    case BrowserInput::PageDown:
        Select(selected_ + RowsShown);
        break;
    case BrowserInput::First:
        Select(0);
        break;
    case BrowserInput::Last:
        Select(int(rows.size()) - 1);
        break;
    case BrowserInput::OtherView:
        view_ = view_ == BrowserView::Sessions ? BrowserView::BestGames : BrowserView::Sessions;
        first_ = 0;
        // rows still refers to the view just left; Select calls Rows() again and so counts the new
        // one.
        Select(0);
        message_.clear();
        break;
    case BrowserInput::Enter:
        if (rows.empty()) {
            return Outcome::Close;
        }
        chosen_ = {rows[std::size_t(selected_)].file, rows[std::size_t(selected_)].game};
        return Outcome::Watch;
    case BrowserInput::Delete:
        if (!rows.empty()) {
            confirming_ = true;
            const BrowserRow& row = rows[std::size_t(selected_)];
            message_ = "Remove the session of " + row.date + " (" + std::to_string(row.games) +
                       (row.games == 1 ? " game" : " games") + ")? Enter: remove, Esc: keep";
        }
        break;
    case BrowserInput::Back:
        return Outcome::Close;
    }
    return Outcome::None;
}

} // namespace kit
