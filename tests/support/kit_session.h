// tests/support/kit_session.h: the headless kit started in this process, for tests that call the
// game's modules directly. The working folder moves into a GameDir for the session's life, so the
// modules find their data/ files there; the trace is kept in memory.
#pragma once

#include "kit/replay.h"
#include "support/game_dir.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

class KitSession {
  public:
    // keys: the replay whose Frames BeginFrame will take; nullptr for no keys at all. record:
    // where the kit records the session's keys and games, when set.
    explicit KitSession(const GameDir& dir, const kit::Replay* keys = nullptr,
                        std::uint64_t seed = 1, kit::Replay* record = nullptr);
    ~KitSession();
    KitSession(const KitSession&) = delete;
    KitSession& operator=(const KitSession&) = delete;

    std::string Trace(); // everything traced so far
    void ClearTrace();   // forget what was traced so far
    std::string Since(); // what was traced since the last ClearTrace

  private:
    std::filesystem::path previousDir_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mark_ = 0;
    std::FILE* trace_ = nullptr;
};

// A replay of the given runs, e.g. Keys({{3, 0}, {1, kit::ReplayX}}).
kit::Replay Keys(std::initializer_list<kit::ReplayRun> runs, std::uint64_t seed = 1);

} // namespace test
