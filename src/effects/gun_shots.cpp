// gun_shots.cpp -- the gun shot pool: the ship's regular shots, published with their damage.
#include "effects/gun_shots.h"

#include "data/data_files.h"

#include "effects/effects_state.h"
#include "hit/hit_registry.h"
#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/slot_pool.h"

#include <array>
#include <cmath>
#include <numbers>

GunShotsState gunShotState;

void ForgetGunShots() {
    MakeFresh(gunShotState);
}

void LoadGunShots() {
    gunShotState.gunShotImage = kit::LoadGraph(data_files::Shot);
    gunShotState.gunShotPool.KillAll();
    gunShotState.misses = 0;
}

void SpawnGunShot(int x, int y, int vx, int upSpeed, int damage, bool stopOnHit) {
    GunShot* slot = gunShotState.gunShotPool.Spawn();
    if (slot == nullptr) {
        return;
    }
    slot->x = x;
    slot->y = y;
    slot->vx = vx;
    slot->upSpeed = upSpeed;
    slot->damage = damage;
    slot->stopOnHit = stopOnHit;
    slot->clear = true;
}

void UpdateGunShots() {
    for (int i = 0; i < static_cast<int>(gunShotState.gunShotPool.size()); ++i) {
        GunShot& s = gunShotState.gunShotPool[static_cast<std::size_t>(i)];
        if (s.alive) {
            s.y -= s.upSpeed;
            s.x += s.vx;
            // A shot that touched an invader in its last test ends one update later, unpublished.
            if (!s.clear) {
                gunShotState.gunShotPool.Kill(std::size_t(i));
            }
        }
        // Published before the contact test, so the invader touched this Frame still counts it.
        SetEntry(HitGroup::GunShots, i, static_cast<int>(s.x), static_cast<int>(s.y), s.alive,
                 s.damage);
        if (s.alive && s.stopOnHit) {
            s.clear = IsClear(HitGroup::Invaders, s.x, s.y, 20, 40);
        }
        if (s.alive && (s.x <= -100 || s.x >= 800 || s.y <= -100)) {
            gunShotState.misses += 1;
            gunShotState.gunShotPool.Kill(std::size_t(i));
        }
    }
}

int TakeMisses() {
    const int taken = gunShotState.misses;
    gunShotState.misses = 0;
    return taken;
}

void DrawGunShots() {
    for (const GunShot& s : gunShotState.gunShotPool) {
        if (!s.alive) {
            continue;
        }
        // Turned to point along its flight; straight up is unrotated.
        kit::DrawRotaGraph(static_cast<int>(s.x + 32), static_cast<int>(s.y + 32), 1.0,
                           std::numbers::pi / 2 - std::atan2(s.upSpeed, s.vx),
                           gunShotState.gunShotImage);
    }
}
