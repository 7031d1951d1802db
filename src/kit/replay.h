// src/kit/replay.h: replay files: a seed and the keys down in each Frame, run-length encoded;
// version 2 adds a header of fields (the rules version, the player, the date, each game's result).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Bits of a Frame's key mask, one per key a replay can hold.
enum ReplayKey : std::uint8_t {
    ReplayLeft = 1,
    ReplayRight = 2,
    ReplayUp = 4,
    ReplayDown = 8,
    ReplayZ = 16,
    ReplayX = 32,
    ReplayR = 64,
};

struct ReplayRun {
    std::uint32_t count = 0; // 1 .. 100000000 Frames
    std::uint8_t keys = 0;   // ReplayKey bits
};

// One finished game as a version-2 header lists it. Advisory: nothing trusts it, whoever needs
// a score plays the file.
struct ReplayGame {
    int number = 0; // 1 for the session's first game
    int score = 0;
    int level = 0;
    std::uint64_t frame = 0; // the Frame of the game over
    std::string ship;        // the ship's type at the end: normal, danmaku, speed or snyper
    bool operator==(const ReplayGame&) const = default;
};

struct Replay {
    int version = 1; // the header written back: 1, or 2 with the fields below
    std::uint64_t seed = 0;
    std::string rules; // version 2: the rules version of the game that recorded it
    std::string name;  // version 2, optional: the player's name
    std::string date;  // version 2, optional: when the session started, 2026-12-14T20:31:07Z
    std::vector<ReplayGame> games;
    std::vector<ReplayRun> runs;
};

constexpr std::uint32_t MaxReplayCount = 100000000;
// Limits on what is read, so a wrong file (a device, a huge log) is refused instead of filling
// memory: a Frame line is a few bytes, and a long session a few megabytes. A line's length leaves
// out its ending (LF or CR LF).
constexpr std::size_t MaxReplayLineBytes = 4096;
constexpr std::uint64_t MaxReplayFileBytes = 64u << 20;

// A seed as replay files and --seed write it: plain decimal digits, 0 .. 2^64-1, nothing else.
bool ParseSeed(std::string_view text, std::uint64_t& seed);

// Parses a replay; on failure, error holds "NAME:LINE: what is wrong".
std::optional<Replay> ParseReplay(std::string_view text, std::string_view name, std::string& error);
// Reads the replay file at path as a stream, within the limits above; on failure, error holds one
// line naming the file (and the line, when one is at fault).
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);
// The same up to the first Frame line only: the header's fields and one run, for a list of
// replays that need not read whole files.
std::optional<Replay> ReadReplayHeader(const std::string& path, std::string& error);
// The replay as a file of its version. Field values are written as the reader returns them: on
// one line, blanks trimmed, control characters as '?'.
std::string FormatReplay(const Replay& replay);

// An empty string when the replay may be played by a game of this rules version (a version-1
// replay carries none and always may), else one line naming the file and both versions.
std::string CheckRules(const Replay& replay, std::string_view rules, std::string_view name);

// Now in UTC, as the date field holds it: 2026-12-14T20:31:07Z.
std::string UtcNow();

// Text made safe for a one-line message: bytes outside printable ASCII become \xNN, and text
// longer than limit bytes is cut, ending in "...".
std::string Printable(std::string_view text, std::size_t limit);

// The scan code of each ReplayKey bit, in bit order.
int ReplayKeyScanCode(int bit);

// Reads and appends Frame by Frame.
class ReplayCursor {
  public:
    explicit ReplayCursor(const Replay& replay) : replay_(&replay) {}
    bool Done() const;
    std::uint8_t Next(); // the keys of the next Frame; call only when not Done
  private:
    const Replay* replay_;
    std::size_t run_ = 0;
    std::uint32_t used_ = 0;
};

void AppendFrame(Replay& replay, std::uint8_t keys);

} // namespace kit
