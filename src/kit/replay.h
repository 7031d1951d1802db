// src/kit/replay.h: replay files: a seed and the keys down in each Frame, run-length encoded.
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

struct Replay {
    std::uint64_t seed = 0;
    std::vector<ReplayRun> runs;
};

constexpr std::uint32_t MaxReplayCount = 100000000;

// Parses a replay; on failure, error holds "NAME:LINE: what is wrong".
std::optional<Replay> ParseReplay(std::string_view text, std::string_view name, std::string& error);
std::string FormatReplay(const Replay& replay);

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
