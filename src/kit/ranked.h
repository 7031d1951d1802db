// src/kit/ranked.h: ranked play, in the platform layer. From the title the player asks the scores
// service for a token and a seed; a fresh session starts with that seed, and its replay is sent to
// the service at its game over. A token is good for one upload, so a ranked session is one game:
// the games after it are unranked until the player asks again. Runs that cannot be sent are kept
// in the prefs folder and sent at the next start. Nothing here reaches the game or its trace:
// the answers are taken between Frames, and the player reads them in one line of the overlay.
#pragma once

#include "kit/net.h"
#include "kit/replay.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {

struct RankedSetup {
    const NetBackend* net = &nullNet; // started and stopped by the caller
    std::string server;               // the service's base URL; empty: no ranked play
    std::string name;                 // the player's, as settings.txt gives it
    std::filesystem::path folder;     // the prefs folder: the key and the runs not yet sent
    // Starts a fresh session with this seed, between two Frames, as --seed would at a start.
    void (*startSession)(std::uint64_t seed) = nullptr;
};

// At start, once the kit runs: makes the installation's key once, and sends the runs kept.
void SetUpRanked(const RankedSetup& setup);
void EndRanked();

// A scores server is set: the title offers ranked play.
bool RankedAvailable();
// The title's "Ranked" (key O): asks the service for a token and seed without waiting.
void StartRanked();
// Between Frames: takes the network's answers in, and starts the ranked session when its seed
// comes.
void PollRanked();
// After the Frame of a game over: the session, if ranked, is kept and sent.
void RankedGameOver(const Replay& session);
// The last thing to tell the player about ranked play, and whether it changed since the last call.
std::string RankedLine();
bool RankedLineChanged();

// The JSON the service speaks, as little as it takes: a string with its escapes, and the text
// of one field of an object's top level (a string's value unescaped; a number or null as it is
// written); empty when missing.
std::string JsonString(const std::string& text);
std::string JsonField(const std::string& object, const std::string& name);
// 1 to 16 printable ASCII characters, no space at either end, as the service takes them.
std::string RankedName(const std::string& name, const std::string& key);

} // namespace kit
