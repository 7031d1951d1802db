// loop.cpp -- the passes of the loop: window events and the platform's commands, the 60 Hz pacing
// (a browser's animation callback runs the Frames its clock owes), focus and the player's pause
// with its overlay, and the replay browser with the replays watched from it.
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "kit/os/paths.h"
#include "kit/scancodes.h"
#include "kit/sdl/controls.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/overlay.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/parts.h"
#include "kit/sdl/replay_browser.h"
#include "kit/sdl/screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace kit::sdl {

namespace {

constexpr std::uint64_t IndicatorMs = 1000;
constexpr int MaxWatchSpeed = 16;

// From StartLoop to the next StartLoop.
struct Run {
    bool pauseOnFocusLoss = true;
    bool restStarted = false; // StartTheRest has run
    bool focused = true;
    bool pausedByPlayer = false;      // P, Pause or a pad's Start
    std::uint64_t indicatorUntil = 0; // SDL ticks until which the volume shows
    std::uint64_t nextFrameAt = 0;    // performance-counter time the next Frame may start
    std::uint64_t frameTicks = 0;
    // A replay watched in the window: Frames per shown picture (1, 2, 4, 8 or 16), and what the
    // player asked for since the last pass.
    bool watching = false;
    int speed = 1;
    bool stepAsked = false;
    bool stepped = false; // a Frame was stepped in this pause: the picture, not the controls
    bool skipAsked = false;
    // The replay watched was chosen in the replay browser: its end, or Esc, goes back there, and
    // the player's next session starts.
    bool watchingChosen = false;
    bool stopWatchingAsked = false;
    char watchText[128] = {}; // the watch bar's
#ifdef __EMSCRIPTEN__
    FramePacer pacer;
    double lastPassAt = 0; // the page's clock, in seconds
#endif
};

Run run;

// 60 Frames a second whatever the display's refresh rate. A Frame may start at nextFrameAt; a
// Frame that ran late moves the next one on rather than rushing (no Frame is ever skipped).
void ScheduleNextFrame() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    run.nextFrameAt =
        now < run.nextFrameAt + run.frameTicks ? run.nextFrameAt + run.frameTicks : now;
}

bool FrameDue() {
    return SDL_GetPerformanceCounter() >= run.nextFrameAt;
}

// The game pauses while the window has lost the focus and while the player has paused it: no
// Frame runs, events are still handled and the last picture stays up under the pause overlay.
bool Paused() {
    return !run.focused || run.pausedByPlayer || ReplayBrowserOpen();
}

bool IndicatorShown() {
    return SDL_GetTicks64() < run.indicatorUntil;
}

// "4x  game 2/3, F 1234 / 5678": the speed, the game (of those the header lists), the Frame.
// Written into the loop's own buffer: the bar is on every picture, and allocates nothing.
const char* WatchText() {
    const ReplayPosition at = CurrentReplayPosition();
    char speed[16];
    if (Paused()) {
        std::snprintf(speed, sizeof speed, "PAUSED");
    } else {
        std::snprintf(speed, sizeof speed, "%dx", run.speed);
    }
    const int listed = at.gamesListed;
    const int game = listed > 0 ? std::min(at.gamesOver + 1, listed) : at.gamesOver + 1;
    char games[32];
    if (listed > 0) {
        std::snprintf(games, sizeof games, "%d/%d", game, listed);
    } else {
        std::snprintf(games, sizeof games, "%d", game);
    }
    std::snprintf(run.watchText, sizeof run.watchText, "%s  game %s, F %llu / %llu", speed, games,
                  static_cast<unsigned long long>(at.frame),
                  static_cast<unsigned long long>(at.frames));
    return run.watchText;
}

void Decorate() {
    if (ReplayBrowserOpen()) {
        DrawReplayBrowser();
    } else if (Paused() && !run.stepped) {
        DrawPauseOverlay(CurrentSettings());
    } else if (run.watching) {
        DrawWatchBar(WatchText());
    }
    if (IndicatorShown()) {
        DrawVolumeIndicator(CurrentSettings());
    }
}

// What the first picture does not need starts once it is shown: the pads (SDL announces those
// already plugged in when its controller support starts, and they are opened before the next
// Frame reads the keys) and the desktop icon.
void StartTheRest() {
    run.restStarted = true;
    StartPads();
    ShowWindowIcon();
}

void Show() {
    const bool decorated = Paused() || IndicatorShown() || run.watching;
    ShowScreen(CurrentSettings().scaling, decorated ? Decorate : nullptr);
    if (!run.restStarted) {
        StartTheRest();
    }
}

void Present() {
    Show();
    FinishBatch(); // kept for the pause overlay and screenshots until the next Frame draws
}

void ToggleFullscreen() {
    const bool full = Fullscreen();
    SetFullscreen(!full);
    Settings changed = CurrentSettings();
    changed.fullscreen = !full;
    ChangeSettings(changed);
}

void StepVolume(int step) {
    Settings changed = CurrentSettings();
    changed.volume = std::clamp(changed.volume + step, 0, 100);
    changed.mute = false;
    ChangeSettings(changed);
    ApplyVolume();
    run.indicatorUntil = SDL_GetTicks64() + IndicatorMs;
}

void RunCommand(Command command) {
    switch (command) {
    case Command::Fullscreen:
        ToggleFullscreen();
        break;
    case Command::Mute: {
        Settings changed = CurrentSettings();
        changed.mute = !changed.mute;
        ChangeSettings(changed);
        ApplyVolume();
        run.indicatorUntil = SDL_GetTicks64() + IndicatorMs;
        break;
    }
    case Command::Pause:
        run.pausedByPlayer = !run.pausedByPlayer;
        run.stepped = false;
        run.nextFrameAt = SDL_GetPerformanceCounter(); // play resumes at once
        break;
    case Command::Slower:
    case Command::Faster:
        if (run.watching) {
            run.speed = std::clamp(command == Command::Faster ? run.speed * 2 : run.speed / 2, 1,
                                   MaxWatchSpeed);
            QuietSounds(run.speed > 2); // sound follows at 1x and 2x
        }
        break;
    case Command::StepFrame:
        run.stepAsked = run.watching && Paused();
        break;
    case Command::NextGame:
        run.skipAsked = run.watching;
        break;
    case Command::Replays:
        if (ReplayBrowserOpen()) {
            CloseReplayBrowser();
        } else if (!run.watching && !Paused() && TitleShown() && SessionsSwitch()) {
            OpenReplayBrowser();
        }
        break;
    case Command::Screenshot:
        SaveScreenshot(PrefFolder());
        break;
    case Command::VolumeDown:
        StepVolume(-VolumeStep);
        break;
    case Command::VolumeUp:
        StepVolume(VolumeStep);
        break;
    default:
        break;
    }
}

// False when the window was closed.
bool HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && run.pauseOnFocusLoss) {
            run.focused = false;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !run.focused) {
            run.focused = true;
            run.nextFrameAt = SDL_GetPerformanceCounter(); // play resumes at once
        }
    }
    const Command command = CommandOf(event);
    if (ReplayBrowserOpen()) {
        // The browser's keys are its own; of the platform's, those that change no play.
        if (ReplayBrowserEvent(event) || command == Command::Pause || command == Command::Slower ||
            command == Command::Faster || command == Command::StepFrame ||
            command == Command::NextGame) {
            return true;
        }
    } else if (run.watchingChosen && event.type == SDL_KEYDOWN &&
               event.key.keysym.sym == SDLK_ESCAPE) {
        run.stopWatchingAsked = true;
        return true;
    }
    RunCommand(command);
    return true;
}

bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!HandleEvent(event)) {
            return false;
        }
    }
    return true;
}

// How many Frames this pass runs. Natively one when its time has come (the loop waits between
// passes); in a browser, where a pass runs once per animation frame of the page, as many whole
// Frames as the page's clock owes, so that 60 Frames a second run on a display of any rate.
int FramesToRun() {
#ifdef __EMSCRIPTEN__
    const double now = emscripten_get_now() / 1000;
    const double elapsed = run.lastPassAt > 0 ? now - run.lastPassAt : FrameSeconds;
    run.lastPassAt = now;
    if (Paused()) {
        run.pacer.Forget();
        return 0;
    }
    return run.pacer.FramesDue(elapsed);
#else
    return !Paused() && FrameDue() ? 1 : 0;
#endif
}

// How early a sleep is asked to end before the Frame is due; the rest is spun. A timer sleep
// wakes late by up to about 60 microseconds on Linux (the default timer slack); Windows timers are
// coarser.
#ifdef _WIN32
constexpr double SpinMarginUs = 2000;
#else
constexpr double SpinMarginUs = 80;
#endif

// Runs Frames unseen, as fast as they go and silent, until the next game's title: a game over
// has come, then the Frame whose keys hold R, which takes the game back to its title.
bool SkipToNextTitle(bool (*frame)()) {
    const int gamesOver = CurrentReplayPosition().gamesOver;
    QuietSounds(true);
    bool going = true;
    while (going) {
        if (!frame()) {
            going = false;
            break;
        }
        if (CurrentReplayPosition().gamesOver > gamesOver && IsKeyDown(ScanR)) {
            break;
        }
    }
    QuietSounds(run.speed > 2);
    return going;
}

// Watching the replay chosen in the browser: from the title of the chosen game, the Frames before
// it run unseen at full speed. False when the run is over.
bool StartWatching(const WatchChoice& choice, bool (*frame)()) {
    std::string error;
    if (!WatchReplay(Utf8(choice.file), error)) {
        ShowReplayBrowserMessage(error); // the browser stays, and the session on the title
        return true;
    }
    CloseReplayBrowser();
    run.watching = true;
    run.watchingChosen = true;
    run.speed = 1;
    run.pausedByPlayer = false;
    run.stepped = false;
    run.pauseOnFocusLoss = false; // its keys come from the file
    for (int game = 1; game < choice.game; ++game) {
        if (!SkipToNextTitle(frame)) {
            return false;
        }
    }
    QuietSounds(false);
    if (choice.game > 1) {
        Present();
    }
    run.nextFrameAt = SDL_GetPerformanceCounter();
    return true;
}

// The replay watched is over, or Esc: the player's next session starts on the title, under the
// browser.
void BackToBrowser() {
    PlayAgain();
    run.watching = false;
    run.watchingChosen = false;
    run.stopWatchingAsked = false;
    run.speed = 1;
    run.pausedByPlayer = false;
    run.stepped = run.stepAsked = run.skipAsked = false;
    run.pauseOnFocusLoss = true;
    QuietSounds(false);
    OpenReplayBrowser();
}

// A pass as Pass describes it; false also when the replay watched is used up.
bool RunPass(bool (*frame)()) {
    if (!PumpEvents()) {
        return false;
    }
    if (run.stopWatchingAsked) {
        BackToBrowser();
    }
    if (const std::optional<WatchChoice> choice = TakeWatchChoice()) {
        if (!StartWatching(*choice, frame)) {
            return false;
        }
    }
    HoldSounds(Paused());
    const int due = FramesToRun(); // also keeps a browser's clock while paused
    if (Paused()) {
        if (run.stepAsked) {
            run.stepAsked = false;
            run.stepped = true;
            if (!frame()) {
                return false;
            }
            Present();
        }
        // A paused game's trace is written out: it is complete up to the pause for whoever reads
        // it meanwhile. A failed write is remembered and reported when the run ends.
        FlushTrace();
        Show();
        return true;
    }
    if (run.skipAsked) {
        run.skipAsked = false;
        if (!SkipToNextTitle(frame)) {
            return false;
        }
        Present();
        ScheduleNextFrame();
    }
    // Faster: more Frames per shown picture, the same Frames in the same order.
    for (int left = due; left > 0; --left) {
        for (int i = 0; i < run.speed; ++i) {
            if (!frame()) {
                return false;
            }
        }
        Present();
        ScheduleNextFrame();
    }
#ifdef __EMSCRIPTEN__
    // The page reads a trace as it comes (its status, the browser test): each pass's Frames are
    // written out at once rather than when the buffer fills, seconds later.
    if (due > 0) {
        FlushTrace();
    }
#endif
    return true;
}

} // namespace

void StartLoop(bool pauseOnFocusLoss, bool watching) {
    run = {};
    run.pauseOnFocusLoss = pauseOnFocusLoss;
    run.watching = watching;
    run.frameTicks = SDL_GetPerformanceFrequency() / 60;
    run.nextFrameAt = SDL_GetPerformanceCounter();
}

// One pass of the loop, which never waits: handles the waiting events, then runs and shows each
// Frame that is due while the game is not paused. False once the window is closed or the run is
// over: a replay watched from the replay browser goes back there instead. A browser calls this
// from the page's animation callback.
bool Pass(bool (*frame)()) {
    if (RunPass(frame)) {
        return true;
    }
    if (run.watchingChosen && ReplayUsedUp()) {
        BackToBrowser();
        return true;
    }
    return false;
}

// Between passes: one precise sleep to just before the next Frame, then a spin of at most a few
// tens of microseconds; while paused, sleeps until an event comes (or a tenth of a second passes).
void WaitForPass() {
    if (Paused()) {
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= run.nextFrameAt) {
        return;
    }
    const double remainingUs =
        double(run.nextFrameAt - now) * 1e6 / double(SDL_GetPerformanceFrequency());
    if (remainingUs > SpinMarginUs) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::int64_t(remainingUs - SpinMarginUs)));
    }
    while (!FrameDue()) {
    }
}

} // namespace kit::sdl
