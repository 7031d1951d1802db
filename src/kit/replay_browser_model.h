// src/kit/replay_browser_model.h: what the replay browser shows and does, apart from any device:
// two views of the kept sessions (newest first, or the ten best games by score), a selection that
// scrolls, removal after a confirmation, and the replay chosen to watch. The SDL backend turns
// keys and buttons into its inputs and draws it (kit/sdl/replay_browser.h).
#pragma once

#include "kit/kept_replays.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

enum class BrowserView { Sessions, BestGames };

enum class BrowserInput { Up, Down, PageUp, PageDown, First, Last, OtherView, Enter, Delete, Back };

// One line of a view.
struct BrowserRow {
    std::filesystem::path file; // the session's replay
    int game = 1;               // where watching starts: the title of this game
    std::string date;           // 2026-12-14 20:31
    std::string name;           // the player's, "-" when none was set
    int games = 0;              // the session's finished games
    int score = 0;              // the game's, or the session's best
    int level = 0;
    std::string ship;
};

// What the player chose.
struct WatchChoice {
    std::filesystem::path file;
    int game = 1; // from this game's title; the Frames before run unseen
};

class ReplayBrowserModel {
  public:
    static constexpr int RowsShown = 15; // a page

    // Reads the folder's sessions afresh; the view stays, the selection goes to the top.
    void Open(const std::filesystem::path& folder);

    enum class Outcome { None, Watch, Close };
    // Watch: Chosen() holds the replay; Close: Esc (or Enter on an empty list).
    Outcome Input(BrowserInput input);

    BrowserView View() const {
        return view_;
    }
    const std::vector<BrowserRow>& Rows() const; // of the view shown
    int Selected() const {
        return selected_;
    }
    int FirstShown() const {
        return first_;
    }
    bool Confirming() const {
        return confirming_;
    }
    // A line about the last thing done (a removal, a replay refused); empty for none.
    const std::string& Message() const {
        return message_;
    }
    void SetMessage(std::string message) {
        message_ = std::move(message);
    }
    const WatchChoice& Chosen() const {
        return chosen_;
    }

  private:
    void Reload();
    void Select(int row);

    std::filesystem::path folder_;
    BrowserView view_ = BrowserView::Sessions;
    std::vector<BrowserRow> sessions_, best_;
    int selected_ = 0, first_ = 0;
    bool confirming_ = false;
    std::string message_;
    WatchChoice chosen_;
};

// "2026-12-14T20:31:07Z" as a list shows it: "2026-12-14 20:31"; anything else as it is.
std::string ShownDate(const std::string& date);

} // namespace kit
