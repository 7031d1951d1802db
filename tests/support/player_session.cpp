// player_session.cpp -- Frames of the ship and the effect pools alone, for the ship's tests.
#include "support/player_session.h"

#include "effects/ex_shots.h"
#include "effects/explosions.h"
#include "effects/gun_shots.h"
#include "frame/frame.h"
#include "hit/hit_registry.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "player/hud.h"
#include "player/player.h"
#include "seams/seams.h"
#include "shared/key_hold.h"

#include <sstream>

namespace test {

// Plays the ship and the effect pools one Frame at a time and hands back the text each one traced.
// Frame adds a one-Frame run to keys_, which the kit holds by pointer, so BeginFrame finds new
// keys; the updates then run before the draws. The place and remove helpers write entries straight
// into the hit registry, where a test sets them up before the Frame that should meet them.
PlayerSession::PlayerSession() : keys_(Keys({})), kit_(dir_, &keys_) {
    StartGame();
    // The explosion pool outlives resets; 30 updates empty it.
    for (int i = 0; i < 30; ++i) {
        UpdateExplosions();
    }
    seams::ClearShipKept();
    seams::SetGameState(GameState::Play);
}

std::string PlayerSession::Frame(std::uint8_t keys) {
    // The kit reads each Frame's keys from the replay, which grows one Frame at a time here.
    keys_.runs.push_back({1, keys});
    // Marked before BeginFrame so that this Frame's own "F n" line comes first in Since(), which
    // the cut at the end relies on.
    kit_.ClearTrace();
    if (!kit::BeginFrame()) {
        // A marker and not an empty string, which would look like a Frame that traced nothing.
        return "<no frame>";
    }
    // The frame's first step, without the other modules.
    CountHeldKeys();
    UpdateExplosions();
    UpdateGunShots();
    UpdateExShots();
    UpdatePlayer();
    CopyAfterShip();
    DrawExplosions();
    DrawGunShots();
    DrawExShots();
    DrawPlayer();
    DrawScorePanel();
    const std::string traced = kit_.Since();
    const std::size_t endOfFrameLine = traced.find('\n');
    return endOfFrameLine == std::string::npos ? "" : traced.substr(endOfFrameLine + 1);
}

std::vector<std::string> PlayerSession::Frames(int count, std::uint8_t keys) {
    std::vector<std::string> traces;
    for (int i = 0; i < count; ++i) {
        traces.push_back(Frame(keys));
    }
    return traces;
}

std::string PlayerSession::Run(const std::function<void()>& body) {
    kit_.ClearTrace();
    body();
    return kit_.Since();
}

const Player& PlayerSession::Ship() {
    return seams::Ship();
}

void PlaceEnemyBullet(int index, int x, int y) {
    SetEntry(HitGroup::EnemyBullets, index, x, y, true, 1);
}

// Overwrites the entry PlaceEnemyBullet set, with the flag now false and the value still 1.
void RemoveEnemyBullet(int index) {
    SetEntry(HitGroup::EnemyBullets, index, 0, 0, false, 1);
}

void PlaceInvader(int index, int x, int y) {
    SetEntry(HitGroup::Invaders, index, x, y, true, 0);
}

std::vector<std::string> LinesStarting(const std::string& trace, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        // With a start position of 0, rfind can match only at the beginning, so this is a plain
        // prefix test.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

int CountLines(const std::string& trace, const std::string& line) {
    int count = 0;
    std::istringstream in(trace);
    std::string each;
    while (std::getline(in, each)) {
        if (each == line) {
            ++count;
        }
    }
    return count;
}

} // namespace test
