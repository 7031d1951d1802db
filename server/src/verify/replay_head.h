// replay_head.h: what the service reads of a replay before any game runs it: its version, seed,
// rules version and length in Frames. The game's own reading, when it verifies, has the last word.
#pragma once

#include <cstdint>
#include <string>

struct ReplayHead {
    int version = 0;
    std::uint64_t seed = 0;
    std::string rules;        // empty when the replay names none
    std::uint64_t frames = 0; // the sum of its counts
    std::string error;        // "line N: what is wrong"; empty when the head reads well
};

ReplayHead ReadReplayHead(const std::string& text);
