// ex_shots.cpp -- the ex-shot pool: the projectiles of the ship's specials.
#include "effects/ex_shots.h"

#include "data/data_files.h"

#include "audio/sound_bank.h"
#include "effects/effects_state.h"
#include "hit/hit_registry.h"
#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/slot_pool.h"

#include <array>
#include <cmath>
#include <numbers>

ExShotsState exShotState;

void ForgetExShots() {
    MakeFresh(exShotState);
}

void LoadExShots() {
    exShotState.exShotImage = kit::LoadGraph(data_files::Shot);
    exShotState.exShotPool.KillAll();
}

void SpawnExShot(ExShotKind kind, double x, double y, double vx, double upSpeed, bool stopOnHit) {
    ExShot* slot = exShotState.exShotPool.Spawn();
    if (slot != nullptr) {
        slot->x = x;
        slot->y = y;
        slot->vx = vx;
        slot->upSpeed = upSpeed;
        slot->kind = kind;
        slot->stopOnHit = stopOnHit;
        slot->age = 0;
    }
    // Even a dropped request asks for the sound.
    PlayExShotSound();
}

void UpdateExShots() {
    for (int i = 0; i < static_cast<int>(exShotState.exShotPool.size()); ++i) {
        ExShot& s = exShotState.exShotPool[static_cast<std::size_t>(i)];
        if (s.alive) {
            if (s.kind == ExShotKind::Travelling) {
                s.y -= s.upSpeed;
                s.x += s.vx;
            }
            if (s.kind == ExShotKind::Flash) {
                // A flash is published in the update after its spawn only.
                if (s.age == 1) {
                    exShotState.exShotPool.Kill(std::size_t(i));
                }
                s.age += 1;
            }
        }
        // Published before the contact test, so the invader touched this Frame still counts it.
        SetEntry(HitGroup::ExShots, i, static_cast<int>(s.x), static_cast<int>(s.y), s.alive, 1);
        if (s.alive && s.stopOnHit) {
            exShotState.exShotPool.SetAlive(std::size_t(i),
                                            IsClear(HitGroup::Invaders, s.x, s.y, 20, 40));
        }
        if (s.alive && (s.x <= -100 || s.x >= 800 || s.y <= -100 || s.y >= 800)) {
            exShotState.exShotPool.Kill(std::size_t(i));
        }
    }
}

void DrawExShots() {
    for (const ExShot& s : exShotState.exShotPool) {
        if (!s.alive) {
            continue;
        }
        // Turned to point along its flight; straight up is unrotated.
        kit::DrawRotaGraph(static_cast<int>(s.x + 32), static_cast<int>(s.y + 32), 1.0,
                           std::numbers::pi / 2 - std::atan2(s.upSpeed, s.vx),
                           exShotState.exShotImage);
    }
}
