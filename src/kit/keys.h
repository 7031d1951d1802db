// src/kit/keys.h: every key of the game, each defined once: the seven logical keys the game and
// replays see, with their settings names and default bindings, the platform's own keys, and the
// lines in which the command line's help and the pause screen list them. The replay reader, the
// settings file and the SDL backend take their keys from here, and a test holds the README's and
// the Windows README's tables to the lines. A new key is one more row.
#pragma once

#include "kit/scancodes.h"

#include <array>
#include <string>

namespace kit {

// The logical keys, in replay bit order: bit i of a Frame's keys is LogicalKeys[i].
struct LogicalKey {
    const char* replayName; // in a replay's key lists
    int scanCode;           // in the snapshot the game reads (IsKeyDown)
    const char* setting;    // the name of its binding in settings.txt
    const char* defaultKey; // its default binding, by SDL's name of the key
    const char* padButton;  // the game controller's button, by SDL's name of it
};

inline constexpr std::array<LogicalKey, 7> LogicalKeys{{
    {"LEFT", ScanLeft, "left", "Left", "dpleft"},
    {"RIGHT", ScanRight, "right", "Right", "dpright"},
    {"UP", ScanUp, "up", "Up", "dpup"},
    {"DOWN", ScanDown, "down", "Down", "dpdown"},
    {"Z", ScanZ, "fire", "Z", "a"},
    {"X", ScanX, "special", "X", "b"},
    {"R", ScanR, "restart", "R", "back"},
}};

enum class Command {
    None,
    Pause,
    Mute,
    VolumeDown,
    VolumeUp,
    Screenshot,
    Fullscreen,
    // While a replay plays in the window:
    Slower,    // halves the speed, down to 1x
    Faster,    // doubles it, up to 16x
    StepFrame, // while paused, one Frame on
    NextGame,  // on to the next game's title
    Replays,   // on the title: the replay browser
};

// The platform's own keys, which never reach the game. By SDL's name of the key's symbol, so that
// "+" and "-" are found on any layout; an empty key is a game controller's button.
struct PlatformKey {
    Command command;
    const char* key;
    const char* shown;          // as the player reads it
    bool withAlt = false;       // only while Alt is held
    const char* padButton = ""; // the game controller's button, by SDL's name of it
};

inline constexpr PlatformKey PlatformKeys[] = {
    {Command::Pause, "P", "P"},
    {Command::Pause, "Pause", "Pause"},
    {Command::Pause, "", "Start", false, "start"},
    {Command::Mute, "M", "M"},
    {Command::VolumeDown, "-", "-"},
    {Command::VolumeDown, "Keypad -", "keypad -"},
    {Command::VolumeUp, "+", "+"},
    {Command::VolumeUp, "=", "="},
    {Command::VolumeUp, "Keypad +", "keypad +"},
    {Command::Fullscreen, "F11", "F11"},
    {Command::Fullscreen, "Return", "Alt+Enter", true},
    {Command::Screenshot, "F12", "F12"},
    {Command::Slower, "[", "["},
    {Command::Slower, "", "LB", false, "leftshoulder"},
    {Command::Faster, "]", "]"},
    {Command::Faster, "", "RB", false, "rightshoulder"},
    {Command::StepFrame, ".", "."},
    {Command::StepFrame, "", "X", false, "x"},
    {Command::NextGame, "N", "N"},
    {Command::NextGame, "", "Y", false, "y"},
    {Command::Replays, "L", "L"},
    {Command::Replays, "", "right stick press", false, "rightstick"},
};

// One line of the controls as the help and the pause screen list them: the logical keys
// [first, first + count) by their bindings, or else the keys of command.
struct ControlLine {
    int first = 0, count = 0;
    Command command = Command::None;
    const char* pad = "";   // the game controller's, as the player reads it
    const char* does = "";  // in the help and the READMEs
    const char* brief = ""; // on the pause screen
};

inline constexpr ControlLine ControlLines[] = {
    {0, 4, Command::None, "d-pad, left stick", "move (up and down from QUORV level 2 on)", "move"},
    {4, 1, Command::None, "A", "fire (hold)", "fire (hold)"},
    {5, 1, Command::None, "B", "start the game; the special when the gauge shows OK",
     "start, special"},
    {6, 1, Command::None, "Back", "back to the title after game over", "title after game over"},
    {0, 0, Command::Pause, "", "pause and resume; losing the focus pauses too", "pause, resume"},
    {0, 0, Command::Mute, "", "sound off and on", "sound on, off"},
    {0, 0, Command::VolumeDown, "", "volume down", "volume down"},
    {0, 0, Command::VolumeUp, "", "volume up", "volume up"},
    {0, 0, Command::Fullscreen, "", "fullscreen", "fullscreen"},
    {0, 0, Command::Screenshot, "", "screenshot (PNG in screenshots/ beside settings.txt)",
     "screenshot"},
    {0, 0, Command::Slower, "", "watching a replay: slower (16x, 8x, 4x, 2x, 1x)", "replay slower"},
    {0, 0, Command::Faster, "", "watching a replay: faster (up to 16x)", "replay faster"},
    {0, 0, Command::StepFrame, "", "watching a replay, paused: one Frame on", "replay: a Frame"},
    {0, 0, Command::NextGame, "", "watching a replay: on to the next game's title",
     "replay: next game"},
    {0, 0, Command::Replays, "",
     "on the title: the replay browser (kept sessions, the top ten); Esc returns",
     "title: replays"},
};

// The name of each logical key's binding.
using KeyNames = std::array<const char*, LogicalKeys.size()>;
KeyNames DefaultKeyNames();

// A line's keyboard keys in words: its logical keys by their bindings' names, spaced, or else its
// command's keys, comma-separated.
std::string KeyboardKeys(const ControlLine& line, const KeyNames& names);
// A line's game controller buttons in words; empty when it has none.
std::string PadButtons(const ControlLine& line);
// Both, as the help and the pause screen show them: "Z / A".
std::string ControlKeys(const ControlLine& line, const KeyNames& names);

} // namespace kit
