// enemy_bullets.cpp -- the enemy bullet pool: spawning, the three motion kinds, hits and drawing.
#include "bullets/enemy_bullets.h"

#include "data/data_files.h"

#include "bullets/enemy_bullet.h"
#include "bullets/enemy_bullets_state.h"
#include "hit/hit_registry.h"
#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/slot_pool.h"

#include <array>
#include <cmath>
#include <numbers>

EnemyBulletsState enemyBulletState;

void ForgetEnemyBullets() {
    MakeFresh(enemyBulletState);
}

namespace {

constexpr double Pi = std::numbers::pi;

// Heading angle from the launch point toward the target. The formula has no direction when the
// two coincide; such a bullet counts as aimed straight down.
double AimAngle(double dx, double dy) {
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) {
        return Pi / 2;
    }
    return std::acos(dx / d);
}

void MoveAimed(EnemyBullet& b) {
    if (b.started == 0) {
        b.startX = b.x;
        b.startY = b.y;
        b.started = 1;
    }
    const double dx = b.startX - b.targetX;
    const double dy = b.startY - b.targetY;
    const double theta = AimAngle(dx, dy);
    const double alpha = b.motionA * Pi / 180;
    b.x -= b.speed * std::cos(alpha - theta);
    b.y -= b.speed * std::sin(alpha - theta);
}

void MoveTracking(EnemyBullet& b) {
    if (b.started == 0) {
        b.startX = b.x;
        b.startY = b.y;
        b.started = 1;
    }
    b.targetX = EntryX(HitGroup::PlayerShip, 0);
    b.targetY = EntryY(HitGroup::PlayerShip, 0);
    const double dx = b.startX - b.targetX;
    const double dy = b.startY - b.targetY;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Measured from the launch point, not from where the bullet is now. With the ship on the
    // launch point there is no direction: the bullet then goes straight down.
    const double unitX = d == 0 ? 0.0 : dx / d;
    const double unitY = d == 0 ? -1.0 : dy / d;
    b.x -= unitX * b.motionB;
    b.motionA = unitY * b.motionB;
    b.y -= b.motionA;
}

void MoveEnemyBullet(EnemyBullet& b) {
    switch (b.kind) {
    case BulletKind::Straight:
        b.x += b.motionA;
        b.y -= b.motionB;
        break;
    case BulletKind::Aimed:
        MoveAimed(b);
        break;
    case BulletKind::Tracking:
        MoveTracking(b);
        break;
    }
}

void DrawEnemyBullet(const EnemyBullet& b) {
    const kit::GraphicHandle image = enemyBulletState.enemyBulletImages[std::size_t(b.image)];
    if (b.kind == BulletKind::Straight) {
        const double angle = Pi / 2 - std::atan2(b.motionB, b.motionA);
        kit::DrawRotaGraph(int(b.x + 32), int(b.y + 32), 1.0, angle, image);
        return;
    }
    // Not moved yet: the launch point is where the bullet stands.
    const double fromX = b.started != 0 ? b.startX : b.x;
    const double fromY = b.started != 0 ? b.startY : b.y;
    const double dx = fromX - b.targetX;
    const double dy = fromY - b.targetY;
    // A Tracking bullet is turned further by its last y step, read as degrees.
    const double angle = Pi / 2 - AimAngle(dx, dy) + b.motionA * Pi / 180;
    kit::DrawRotaGraph(int(b.x + 32), int(b.y + 64), 1.0, angle, image);
}

} // namespace

void LoadEnemyBullets() {
    enemyBulletState.enemyBullets.KillAll();
    enemyBulletState.enemyBulletImages[0] = kit::LoadGraph(data_files::EnemyBullets[0]);
    enemyBulletState.enemyBulletImages[1] = kit::LoadGraph(data_files::EnemyBullets[1]);
    enemyBulletState.enemyBulletImages[2] = kit::LoadGraph(data_files::EnemyBullets[2]);
    enemyBulletState.enemyBulletImages[3] = kit::LoadGraph(data_files::EnemyBullets[3]);
}

void SpawnEnemyBullet(BulletKind kind, int image, double x, double y, double motionA,
                      double motionB, double speed) {
    EnemyBullet* b = enemyBulletState.enemyBullets.Spawn();
    if (b == nullptr) {
        return; // a full pool drops the bullet
    }
    b->kind = kind;
    b->image = image;
    b->x = x;
    b->y = y;
    b->motionA = motionA;
    b->motionB = motionB;
    b->speed = int(speed);
    b->started = 0;
    // Where the ship was at the end of the previous Frame.
    b->targetX = EntryX(HitGroup::PlayerShip, 0);
    b->targetY = EntryY(HitGroup::PlayerShip, 0);
}

void UpdateEnemyBullets() {
    for (int i = 0; i < EnemyBulletsState::Slots; ++i) {
        EnemyBullet& b = enemyBulletState.enemyBullets[std::size_t(i)];
        if (b.alive) {
            MoveEnemyBullet(b);
        }
        // Published before this bullet's own tests: one that dies on the ship must still be in
        // the table when the ship counts its damage later this Frame.
        SetEntry(HitGroup::EnemyBullets, i, int(b.x), int(b.y), b.alive, 1);
        SlotPool<EnemyBullet, EnemyBulletsState::Slots>& pool = enemyBulletState.enemyBullets;
        if (b.alive) {
            pool.SetAlive(std::size_t(i), IsClear(HitGroup::PlayerShip, b.x, b.y, 20, 5));
        }
        if (b.alive) {
            pool.SetAlive(std::size_t(i), IsClear(HitGroup::ExShots, b.x, b.y, 40, 40));
        }
        if (b.x <= -100 || b.x >= 800 || b.y <= -100 || b.y >= 800) {
            pool.Kill(std::size_t(i));
        }
    }
}

void DrawEnemyBullets() {
    for (const EnemyBullet& b : enemyBulletState.enemyBullets) {
        if (b.alive) {
            DrawEnemyBullet(b);
        }
    }
}
