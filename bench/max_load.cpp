// max_load.cpp -- the state with every pool full, built through the modules' test hooks.
#include "max_load.h"
#include "shared/game_record.h"

#include "bullets/enemy_bullet.h"
#include "bullets/enemy_bullets.h"
#include "effects/ex_shots.h"
#include "effects/explosions.h"
#include "effects/gun_shots.h"
#include "frame/frame.h"
#include "invaders/invaders.h"
#include "seams/seams.h"

#include <algorithm>

namespace {

int Alive(const auto& pool) {
    return int(std::count_if(pool.begin(), pool.end(), [](const auto& s) { return s.alive; }));
}

// Spawns into every pool up to its size: a full pool takes no more.
void SpawnEverything() {
    for (int i = 0; i < 200; ++i) {
        SpawnEnemyBullet(BulletKind(i % 3), i % 4, 20 + (i * 37) % 660, 100 + (i * 53) % 500,
                         i % 3 == 0 ? 0.5 : 10, -0.25, 1);
    }
    for (int i = 0; i < 120; ++i) {
        SpawnGunShot(30 + (i * 41) % 640, 200 + (i * 29) % 400, (i % 5) - 2, 1, 2, i % 2 == 0);
    }
    for (int i = 0; i < 200; ++i) {
        SpawnExShot(ExShotKind::Travelling, 25 + (i * 31) % 650, 180 + (i * 43) % 420, 0, 0.5,
                    i % 2 == 0);
    }
    for (int i = 0; i < 300; ++i) {
        SpawnExplosion(ExplosionKind(i % 2), 10 + (i * 23) % 680, 10 + (i * 47) % 680);
    }
}

} // namespace

void FillEveryPool() {
    ResetGame();
    seams::SetGameState(GameState::Play);
    Level = 60;
    seams::SetShipHp(1000000); // the bullets raining on it must not end the game
    for (int i = 0; i < 100; ++i) {
        // Ten rows of ten, all past their entry line, too tough to die in a benchmark.
        seams::PlaceInvader(i, 40 + (i % 10) * 62, 150 + (i / 10) * 30, i % 2, i % 8, 1000000);
    }
    SpawnEverything();
    UpdateFrame();
    // That update's ex-shots erase most of the enemy bullets, and shots leave: fill up again.
    SpawnEverything();
}

int LiveObjects() {
    // By their slots: the invaders' own count is kept only while an update runs.
    int invaders = 0;
    for (int i = 0; i < 100; ++i) {
        invaders += seams::InvaderSlot(i).alive ? 1 : 0;
    }
    return invaders + seams::LiveBullets() + Alive(seams::Explosions()) + Alive(seams::GunShots()) +
           Alive(seams::ExShots());
}
