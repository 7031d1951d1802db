// game_run.h: one run of the game's --verify on a replay, in a child process with limits: CPU
// time, memory, output and wall time, an empty prefs folder, the data folder read-only, and as
// an unprivileged user when the service runs as root.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GameSetup {
    std::string game; // the game's program
    std::string data; // its data folder
};

struct GameLimits {
    int cpuSeconds = 30;
    int wallSeconds = 60;
    int memoryMb = 1024; // 0: no limit (sanitizer builds reserve terabytes of address space)
    std::size_t outputBytes = 256 * 1024;
};

enum class VerifyOutcome {
    Verified,  // ran to its end: games, frames and rules are the game's
    Malformed, // the game refused the replay (status 2)
    OverLimit, // killed for its CPU time, wall time or output
    Failed,    // anything else: not the run's fault, so it may be tried again
};

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::Failed;
    std::vector<Game> games;
    std::uint64_t frames = 0;
    std::string rules;
    std::string message; // one line, for the reason or the log
};

// stillWanted is asked about once a second while the game runs; false kills it (Failed).
VerifyResult RunVerify(const GameSetup& setup, const GameLimits& limits, const std::string& replay,
                       const std::function<bool()>& stillWanted);
// The rules version the game serves, from --verify of a replay of one idle Frame; empty and a
// message on failure.
std::string ProbeRules(const GameSetup& setup, const GameLimits& limits, std::string& message);
