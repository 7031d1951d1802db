// explosions.cpp -- the explosion pool: three-image animations of bursts and sparks.
#include "effects/explosions.h"

#include "data/data_files.h"

#include "audio/sound_bank.h"
#include "effects/effect_records.h"
#include "effects/effects_testing.h"
#include "frame/slot_pool.h"
#include "kit/kit.h"

#include <array>

namespace {

// Never cleared by a reset: explosions running at a restart finish in the next game.
std::array<Explosion, ExplosionSlots> explosionPool;
FreeSlots<ExplosionSlots> explosionFree;
std::array<kit::GraphicHandle, 3> explosionImages = {-1, -1, -1};

} // namespace

void LoadExplosionImages() {
    explosionImages[0] = kit::LoadGraph(data_files::Explosions[0]);
    explosionImages[1] = kit::LoadGraph(data_files::Explosions[1]);
    explosionImages[2] = kit::LoadGraph(data_files::Explosions[2]);
}

void SpawnExplosion(ExplosionKind kind, double x, double y) {
    Explosion* slot = explosionFree.Take(explosionPool);
    if (slot == nullptr) {
        return;
    }
    slot->x = x;
    slot->y = y;
    slot->kind = static_cast<int>(kind);
    slot->frame = 0;
    slot->age = 0;
    slot->alive = true;
    if (kind == ExplosionKind::Burst) {
        PlayBombSound();
    }
}

void UpdateExplosions() {
    for (Explosion& e : explosionPool) {
        if (!e.alive) {
            continue;
        }
        e.age += 1;
        if (e.age == 10) {
            e.frame = 1;
        }
        if (e.age == 20) {
            e.frame = 2;
        }
        if (e.age == 30) {
            e.alive = false;
            explosionFree.Mark(std::size_t(&e - explosionPool.data()), false);
        }
    }
}

void DrawExplosions() {
    for (const Explosion& e : explosionPool) {
        if (!e.alive) {
            continue;
        }
        const kit::GraphicHandle image = explosionImages[static_cast<std::size_t>(e.frame)];
        if (e.kind == static_cast<int>(ExplosionKind::Burst)) {
            kit::DrawGraph(static_cast<int>(e.x), static_cast<int>(e.y), image);
        } else if (e.kind == static_cast<int>(ExplosionKind::Spark)) {
            // A spark is centred 32 pixels right of and below its point, at 30 % size.
            kit::DrawRotaGraph(static_cast<int>(e.x + 32), static_cast<int>(e.y + 32), 0.3, 0.0,
                               image);
        }
    }
}

const std::array<Explosion, ExplosionSlots>& ExplosionPoolForTesting() {
    return explosionPool;
}
