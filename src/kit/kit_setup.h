// src/kit/kit_setup.h: starting and ending the kit, for main() and the tests.
#pragma once

#include "kit/backend.h"
#include "kit/replay.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace kit {

// A game's result as kit::GameOver reports it, with its Frame.
struct GameResult {
    int score = 0;
    int level = 0;
    std::uint64_t frame = 0;
    const char* ship = "";
};

struct Setup {
    const Backend* backend = &headlessBackend;
    std::uint64_t seed = 0;
    const Replay* replay = nullptr; // keys come from here when set, else from the keyboard
    Replay* record = nullptr;       // every Frame's keys are appended here when set
    std::FILE* trace = nullptr;     // one line per operation when set
    // Called after the Frame of each game over, outside the game's update; the recorded replay
    // gets the game in its header at once.
    void (*gameOver)(const GameResult& result) = nullptr;
    // How the front starts another session (Restart, then the game's StartSession) when the
    // player asks in the window, between two Frames; nullptr where nobody may (a replay or a
    // recording given on the command line, a headless run). Kept by Restart.
    // Watches the replay file at path from Frame 1; false, with one line in error, when it cannot
    // be played (unreadable, malformed, other rules): the session playing goes on.
    bool (*watchReplay)(const std::string& path, std::string& error) = nullptr;
    // A new session played from the keyboard, on the title (after watching, or to start over).
    void (*playAgain)() = nullptr;
};

bool Start(const Setup& setup); // false when the backend cannot start
// Traces into trace from here on: main opens its trace file only once the backend has started,
// so that a failed start leaves an existing file as it was.
void StartTrace(std::FILE* trace);
void End();
// Another session in the running kit, between two Frames (a replay the player chose to watch, or
// play again after it): as Start, from Frame 1 with the seed, keys, record and hook of setup, but
// the backend runs on, the trace goes on in the same stream, and what the game loaded stays
// loaded, every sound silenced: the game, started afresh, loads it again and gets the same
// handles. setup.backend and setup.trace are not used.
void Restart(const Setup& setup);
// The replay of this session is used up: the run ends, or another session starts.
bool ReplayUsedUp();
// The platform's side of Setup::watchReplay and Setup::playAgain: whether the front offers them,
// and the calls, which do nothing (false) where it does not.
bool SessionsSwitch();
bool WatchReplay(const std::string& path, std::string& error);
void PlayAgain();
// Writes out what the trace holds so far; false once any write of it failed. A headless run then
// ends before its next Frame; a window plays on untraced (a closed pipe stops the trace, not the
// game), and the failure is reported at the end.
bool FlushTrace();

// Where a replay being played stands, for the platform's overlay while it is watched.
struct ReplayPosition {
    std::uint64_t frame = 0;  // the Frame run last
    std::uint64_t frames = 0; // the replay's Frames in all
    int gamesOver = 0;        // game overs so far
    int gamesListed = 0;      // the games its header lists (none in version 1)
};
ReplayPosition CurrentReplayPosition();
// The game's title shows (as ShowingTitle last said; true as a run starts).
bool TitleShown();

// The player's settings for kept replays, read once the kit has started (the defaults, keep and
// no name, in a run without the settings file).
bool KeepReplays();
std::string PlayerName();

// A start-up error in a message box, for a player who started the game from a menu and sees no
// terminal. Only for runs with somebody to dismiss it: never headless or replaying.
void ShowErrorBox(const char* message);

// The loop belongs to the platform: the backend calls runFrame (update and draw one Frame) once
// per Frame at the Frame's time and shows each picture after it, until the window is closed or the
// replay is used up, and returns then. A browser build runs the same passes from the page's
// animation callback instead of waiting between them.
void RunLoop(void (*runFrame)());

// Starts Frame n+1: clears to the background colour, traces "F n+1" and takes the keys. False,
// starting nothing, once the replay is used up. The loop calls it; tests step Frames with it.
bool BeginFrame();

} // namespace kit
