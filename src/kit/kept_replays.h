// src/kit/kept_replays.h: every session the player plays to a game over, kept as a replay file
// in replays/ in the player's folder: written again at each game over and at exit, so a crash loses
// at most the game in progress. The newest sessions and every session holding one of the ten best
// games are kept; older ones are removed.
#pragma once

#include "kit/replay.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

constexpr std::size_t KeptNewest = 100; // sessions kept however they scored
constexpr std::size_t BestGameCount = 10;

struct KeptSession {
    std::filesystem::path path;
    Replay header; // the fields and games of a version-2 header; no Frames
};

struct BestGame {
    std::size_t session = 0; // index into the list it was picked from
    ReplayGame game;
};

// replays/ in the player's folder; empty when there is none (a verification run).
std::filesystem::path KeptFolder();

// The folder's name for a session: its start date and seed, so names sort from oldest to newest.
std::string KeptFileName(const Replay& session);

// Writes the session into folder (made when missing) under its name, replacing its earlier copy
// atomically, then removes the sessions no longer kept. False when the write failed.
bool KeepSession(const std::filesystem::path& folder, const Replay& session);

// The kept sessions, newest first. Files that are not readable replays are left out of the list,
// and never removed.
std::vector<KeptSession> ListKeptSessions(const std::filesystem::path& folder);

// The best games of these sessions by score, highest first (on a tie the newer session first), at
// most BestGameCount. The header's results are advisory: enough for a list.
std::vector<BestGame> BestGames(const std::vector<KeptSession>& sessions);

// Removes every session but the KeptNewest newest and those holding a best game.
void PruneKeptSessions(const std::filesystem::path& folder);

// Removes one kept session the player chose; false when it could not be removed.
bool RemoveKeptSession(const std::filesystem::path& file);

// Removes the temporary files a crash left while a session was being kept (the game's own:
// session-*.replay.<process>.tmp) that are older than `before`, the start of the running session:
// a copy of the game writing now is left alone. How many were removed.
int SweepKeptTemporaries(const std::filesystem::path& folder,
                         std::filesystem::file_time_type before);

} // namespace kit
