// tests/support/player_session.h: the ship and the effect pools run in this process, Frame by
// Frame, with chosen keys and without the invaders, bullets and scenery: what the ship touches is
// placed straight into the hit registry by the test.
#pragma once

#include "kit/replay.h"
#include "seams/seams.h"
#include "support/game_dir.h"
#include "support/kit_session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

class PlayerSession {
  public:
    // A fresh game: headless kit, full reset, sounds loaded, no explosion left from earlier
    // tests, and the shape and special timers as at program start (all 0).
    PlayerSession();

    // One play Frame with these keys (ReplayKey bits) down: the key counters, then the updates
    // of the explosions, gun shots, ex-shots and ship in the game's order, then their draws and
    // the score panel. Returns what the Frame traced, without its "F n" line.
    std::string Frame(std::uint8_t keys = 0);
    // Several Frames with the same keys; the trace of each.
    std::vector<std::string> Frames(int count, std::uint8_t keys = 0);

    // What the body traced, for tests that call the modules directly.
    std::string Run(const std::function<void()>& body);

    // The ship's record, read-only: tests arrange it through the set-up calls of seams.h.
    const Player& Ship();

  private:
    GameDir dir_;
    kit::Replay keys_;
    KitSession kit_;
};

// An enemy bullet's entry (value 1) or an invader's entry (value 0) in the hit registry.
void PlaceEnemyBullet(int index, int x, int y);
void RemoveEnemyBullet(int index);
void PlaceInvader(int index, int x, int y);

// The lines of a trace that start with prefix, in order.
std::vector<std::string> LinesStarting(const std::string& trace, const std::string& prefix);
// How many lines of the trace are exactly line.
int CountLines(const std::string& trace, const std::string& line);

} // namespace test
