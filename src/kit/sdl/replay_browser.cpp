// replay_browser.cpp -- the replay browser's keys, buttons and picture; its lists and choices are
// the model's (kit/replay_browser_model.h).
#include "kit/sdl/replay_browser.h"

#include "kit/kept_replays.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/parts.h"
#include "kit/sdl/screen.h"

#include <utility>

namespace kit {

namespace {

// choiceTaken is false only while a replay picked with Enter waits to be collected; true means
// nothing is pending, which is why it starts that way.
struct Browser {
    bool open = false;
    bool choiceTaken = true;
    ReplayBrowserModel model;
};
Browser browser;

constexpr SDL_Color White{255, 255, 255, 255};
constexpr SDL_Color Grey{150, 150, 160, 255};

// x < 0 centres the text on the picture. Drawn from the glyph atlas, like every text.
void Write(int size, int x, int y, SDL_Color colour, const std::string& text) {
    const int left = x < 0 ? (PictureSize - sdl::TextWidth(size, text.c_str())) / 2 : x;
    sdl::WriteText(left, y, colour, size, text.c_str());
}

void Fill(const SDL_Rect& rect, SDL_Color colour) {
    BatchFill(rect, colour);
}

// An empty result makes ReplayBrowserEvent decline the key, so adding a case here also takes that
// key away from the platform while the browser is open.
std::optional<BrowserInput> KeyInput(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP:
        return BrowserInput::Up;
    case SDLK_DOWN:
        return BrowserInput::Down;
    case SDLK_PAGEUP:
        return BrowserInput::PageUp;
    case SDLK_PAGEDOWN:
        return BrowserInput::PageDown;
    case SDLK_HOME:
        return BrowserInput::First;
    case SDLK_END:
        return BrowserInput::Last;
    // There are just two views, so Left and Right need no direction: either one switches to the
    // other view.
    case SDLK_TAB:
    case SDLK_LEFT:
    case SDLK_RIGHT:
        return BrowserInput::OtherView;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return BrowserInput::Enter;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        return BrowserInput::Delete;
    case SDLK_ESCAPE:
        return BrowserInput::Back;
    default:
        return std::nullopt;
    }
}

// The pad has no buttons for paging or for jumping to the first or last row; those moves exist
// only in KeyInput.
std::optional<BrowserInput> ButtonInput(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return BrowserInput::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return BrowserInput::Down;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return BrowserInput::OtherView;
    case SDL_CONTROLLER_BUTTON_A:
        return BrowserInput::Enter;
    case SDL_CONTROLLER_BUTTON_X:
        return BrowserInput::Delete;
    case SDL_CONTROLLER_BUTTON_B:
        return BrowserInput::Back;
    default:
        return std::nullopt;
    }
}

} // namespace

void OpenReplayBrowser() {
    browser.open = true;
    // Drops a choice that was made but never collected before the browser was last closed;
    // otherwise the first TakeWatchChoice after reopening would return one without a new Enter.
    browser.choiceTaken = true;
    browser.model.Open(KeptFolder());
}

// Leaves the model and choiceTaken alone. A pending choice cannot leak out meanwhile, because
// TakeWatchChoice also checks open.
void CloseReplayBrowser() {
    browser.open = false;
}

bool ReplayBrowserOpen() {
    return browser.open;
}

// Takes presses only; key and button releases return false. Repeats of a held key are not filtered
// out, so holding Down keeps moving the selection.
bool ReplayBrowserEvent(const SDL_Event& event) {
    if (!browser.open) {
        return false;
    }
    std::optional<BrowserInput> input;
    if (event.type == SDL_KEYDOWN) {
        input = KeyInput(event.key.keysym.sym);
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        input = ButtonInput(event.cbutton.button);
    }
    if (!input) {
        return false;
    }
    switch (browser.model.Input(*input)) {
    case ReplayBrowserModel::Outcome::Watch:
        // The browser stays open here: this only marks the choice as pending, and TakeWatchChoice
        // hands it over.
        browser.choiceTaken = false;
        break;
    case ReplayBrowserModel::Outcome::Close:
        CloseReplayBrowser();
        break;
    case ReplayBrowserModel::Outcome::None:
        break;
    }
    // A mapped key counts as used even when the model did nothing with it, such as a move with
    // nowhere to go.
    return true;
}

std::optional<WatchChoice> TakeWatchChoice() {
    if (!browser.open || browser.choiceTaken) {
        return std::nullopt;
    }
    // Marked before returning, so a second call yields nothing until Enter picks again. The model
    // is asked for the choice now, not at the moment Enter was pressed.
    browser.choiceTaken = true;
    return browser.model.Chosen();
}

// Only stores the text; it appears the next time DrawReplayBrowser runs, and nothing here opens
// the browser.
void ShowReplayBrowserMessage(const std::string& message) {
    browser.model.SetMessage(message);
}

void DrawReplayBrowser() {
    const ReplayBrowserModel& model = browser.model;
    Fill({0, 0, PictureSize, PictureSize}, {0, 0, 0, 225});
    Write(32, 40, 40, White, "REPLAYS");
    // This one flag picks the lit tab, the column headings, the empty-list text and what each row
    // shows, so headings and rows have to be changed together.
    const bool sessions = model.View() == BrowserView::Sessions;
    Write(16, 330, 56, sessions ? BrowserRuleColour : Grey, "SESSIONS");
    Write(16, 470, 56, sessions ? Grey : BrowserRuleColour, "TOP TEN");
    Fill(BrowserTitleRule, BrowserRuleColour);

    // The message line at 570 limits the list to 15 rows: the highlight of a sixteenth would span
    // 546 to 574 and run into it.
    constexpr int Top = 130, RowHeight = 28;
    // Columns: date, name, then games or rank, score, Level, ship.
    Write(16, 40, 100, Grey, sessions ? "DATE" : "#  DATE");
    Write(16, 230, 100, Grey, "NAME");
    Write(16, 380, 100, Grey, sessions ? "GAMES  BEST" : "SCORE");
    Write(16, 520, 100, Grey, "LV");
    Write(16, 580, 100, Grey, "SHIP");
    const std::vector<BrowserRow>& rows = model.Rows();
    if (rows.empty()) {
        Write(16, -1, Top + 40, White,
              sessions ? "No replays kept yet: each game played to its end is kept here."
                       : "No games kept yet.");
    }
    // One past the last row to draw. The minimum keeps a short list in bounds: with 3 rows,
    // scrolled to the top, it is at most 3, and with none the loop does not run.
    const int last = std::min(int(rows.size()), model.FirstShown() + ReplayBrowserModel::RowsShown);
    for (int i = model.FirstShown(); i < last; ++i) {
        const BrowserRow& row = rows[std::size_t(i)];
        // Position counts from the first row shown, not from the start of the list: with
        // FirstShown at 5, row 7 sits at 130 + 2 * 28 = 186.
        const int y = Top + (i - model.FirstShown()) * RowHeight;
        // Filled before the row's texts, so that they are drawn over the highlight and not under
        // it.
        if (i == model.Selected()) {
            Fill({30, y - 4, 640, RowHeight}, BrowserHighlight);
        }
        // The rank comes from the index in the whole list, so it stays with its game when the list
        // scrolls.
        Write(16, 40, y, White, sessions ? row.date : std::to_string(i + 1) + "  " + row.date);
        // Cuts by bytes, not by measured width; the next column starts 150 pixels further on.
        // Shorter names, even an empty one, pass unchanged.
        Write(16, 230, y, White, row.name.substr(0, 16));
        Write(16, 380, y, White,
              sessions ? std::to_string(row.games) + "  " + std::to_string(row.score)
                       : std::to_string(row.score));
        Write(16, 520, y, White, std::to_string(row.level));
        Write(16, 580, y, White, row.ship);
    }
    // While the model waits for a confirmation its message takes the gold of the title rule, which
    // sets the question apart from an ordinary notice in white.
    if (!model.Message().empty()) {
        Write(16, -1, 570, model.Confirming() ? BrowserRuleColour : White, model.Message());
    }
    Write(16, -1, 620, Grey,
          "Enter / A: watch    Delete / X: remove    Tab / LB, RB: sessions, top ten");
    Write(16, -1, 648, Grey,
          "Esc / B: back    watching: [ ] speed, P pause, . step, N next game, Esc back");
}

} // namespace kit
