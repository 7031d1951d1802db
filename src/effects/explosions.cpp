// explosions.cpp -- the explosion pool: three-image animations of bursts and sparks.
#include "effects/explosions.h"

#include "data/data_files.h"

#include "audio/sound_bank.h"
#include "effects/effects_state.h"
#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/slot_pool.h"

#include <array>

// Keeps a fixed pool of short animations: spawning fills a slot, each update ages the live ones
// until they free themselves, and drawing picks the image from the frame that ageing left. Images
// must be loaded before the first draw.
ExplosionsState explosionState;

void ForgetExplosions() {
    // Empties the pool too, and sets the image handles back to -1, so LoadExplosionImages must run
    // again before drawing.
    MakeFresh(explosionState);
}

void LoadExplosionImages() {
    explosionState.explosionImages[0] = kit::LoadGraph(data_files::Explosions[0]);
    explosionState.explosionImages[1] = kit::LoadGraph(data_files::Explosions[1]);
    explosionState.explosionImages[2] = kit::LoadGraph(data_files::Explosions[2]);
}

void SpawnExplosion(ExplosionKind kind, double x, double y) {
    Explosion* slot = explosionState.explosionPool.Spawn();
    if (slot == nullptr) {
        return;
    }
    slot->x = x;
    slot->y = y;
    slot->kind = kind;
    slot->frame = 0;
    // Age must start below 10: the update tests exact ages, so a slot starting at 30 would never
    // be freed.
    slot->age = 0;
    if (kind == ExplosionKind::Burst) {
        PlayBombSound();
    }
}

void UpdateExplosions() {
    for (Explosion& e : explosionState.explosionPool) {
        if (!e.alive) {
            continue;
        }
        e.age += 1;
        // Ages 0 to 9 show image 0, 10 to 19 image 1, 20 to 29 image 2.
        if (e.age == 10) {
            e.frame = 1;
        }
        if (e.age == 20) {
            e.frame = 2;
        }
        if (e.age == 30) {
            // Kill takes an index, here the element's distance from slot 0.
            explosionState.explosionPool.Kill(std::size_t(&e - &explosionState.explosionPool[0]));
        }
    }
}

void DrawExplosions() {
    for (const Explosion& e : explosionState.explosionPool) {
        if (!e.alive) {
            continue;
        }
        const kit::GraphicHandle image =
            explosionState.explosionImages[static_cast<std::size_t>(e.frame)];
        if (e.kind == ExplosionKind::Burst) {
            kit::DrawGraph(static_cast<int>(e.x), static_cast<int>(e.y), image);
        } else if (e.kind == ExplosionKind::Spark) {
            // A spark is centred 32 pixels right of and below its point, at 30 % size.
            kit::DrawRotaGraph(static_cast<int>(e.x + 32), static_cast<int>(e.y + 32), 0.3, 0.0,
                               image);
        }
    }
}
