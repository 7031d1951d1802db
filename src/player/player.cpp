// player.cpp -- the player's ship: movement and shape, gun and ship types, QUORV level, special
// gauge and specials, graze bonus, damage and death, and its drawing.
#include "player/player.h"

#include "data/data_files.h"

#include "audio/sound_bank.h"
#include "effects/ex_shots.h"
#include "effects/explosions.h"
#include "effects/gun_shots.h"
#include "frame/frame.h"
#include "hit/hit_registry.h"
#include "invaders/invaders.h"
#include "kit/kit.h"
#include "kit/scancodes.h"
#include "player/hud.h"
#include "player/player_record.h"
#include "player/player_testing.h"
#include "scenery/scenery.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

constexpr int Normal = static_cast<int>(ShipType::Normal);
constexpr int Danmaku = static_cast<int>(ShipType::Danmaku);
constexpr int Speed = static_cast<int>(ShipType::Speed);
constexpr int Snyper = static_cast<int>(ShipType::Snyper);

constexpr int FieldLimit = 636; // x and y stay in [0, 636]
constexpr int CooldownLimit = 40;
constexpr int GaugeFull = 1200;
constexpr double Pi = std::numbers::pi;

// Dot offsets of each ship type, [dot][shipType]; every dot is also drawn mirrored at -x.
constexpr int ShapeTargetX[ShipDots][4] = {
    {0, 0, 0, 0},    {4, 16, 0, 0},   {16, 20, 4, 4}, {8, 16, 4, 4}, {0, 24, 8, 4},
    {20, 20, 4, 20}, {16, 16, 0, 16}, {8, 24, 12, 8}, {0, 20, 8, 0}, {20, 16, 16, 24},
    {16, 8, 12, 16}, {8, 0, 20, 8},   {0, 0, 16, 0},
};
constexpr int ShapeTargetY[ShipDots][4] = {
    {0, 24, 0, 0},    {4, 4, 8, 8},     {12, 12, 8, 16},  {12, 12, 16, 24}, {12, 20, 16, 32},
    {16, 20, 16, 32}, {16, 20, 16, 32}, {16, 24, 24, 32}, {16, 24, 24, 32}, {20, 24, 32, 40},
    {20, 20, 32, 40}, {20, 20, 40, 32}, {20, 12, 40, 40},
};

Player player;

bool Held(int scanCode) {
    return KeyHold(scanCode) >= 1;
}

// Spawn point of a shot: the ship's position plus the offset, truncated toward zero.
int At(double position, int offset) {
    return static_cast<int>(position + offset);
}

void MoveShip() {
    const int step = (player.speedFactor * player.baseSpeed) / 2;
    if (Held(kit::ScanRight)) {
        player.x += step;
        player.moveCount += 1;
    }
    if (Held(kit::ScanLeft)) {
        player.x -= step;
        player.moveCount += 1;
    }
    if (player.quorvLevel >= 2) {
        if (Held(kit::ScanDown)) {
            player.y += step;
            player.moveCount += 1;
        }
        if (Held(kit::ScanUp)) {
            player.y -= step;
            player.moveCount += 1;
        }
    }
    if (player.x >= FieldLimit) {
        player.x = FieldLimit;
    } else if (player.x <= 0) {
        player.x = 0;
    }
    if (player.y >= FieldLimit) {
        player.y = FieldLimit;
    } else if (player.y <= 0) {
        player.y = 0;
    }
}

int FireThreshold() {
    switch (player.shipType) {
    case Danmaku:
        return player.fireInterval;
    case Speed:
        return (2 * player.fireInterval) / 3;
    case Snyper:
        return 2 * player.fireInterval;
    default:
        return CooldownLimit;
    }
}

void FireNormalVolley() {
    SpawnGunShot(At(player.x, 0), At(player.y, 0), 0, player.gunSpeed, player.quorvLevel + 1, true);
}

void FireDanmakuVolley() {
    const int damage = player.quorvLevel / 2 + 1;
    const int up = player.gunSpeed;
    const int level = player.weaponLevel;
    const int y = At(player.y, 0);
    // Level 2 has the straight pair without the centre shot.
    if (level == 1 || level >= 3) {
        SpawnGunShot(At(player.x, 0), y, 0, up, damage, true);
    }
    if (level >= 2) {
        SpawnGunShot(At(player.x, 20), y, 0, up, damage, true);
        SpawnGunShot(At(player.x, -20), y, 0, up, damage, true);
    }
    if (level >= 3) {
        SpawnGunShot(At(player.x, 20), y, player.gunSpeed / 2, up, damage, true);
        SpawnGunShot(At(player.x, -20), y, -(player.gunSpeed / 2), up, damage, true);
    }
    if (level >= 4) {
        SpawnGunShot(At(player.x, 20), y, player.gunSpeed, up, damage, true);
        SpawnGunShot(At(player.x, -20), y, -player.gunSpeed, up, damage, true);
    }
}

void FireSpeedVolley() {
    const int up = (3 * player.gunSpeed) / 2;
    const int inner = player.quorvLevel / 2 + 1;
    const int outer = player.quorvLevel + 1;
    const int y = At(player.y, 0);
    SpawnGunShot(At(player.x, 10), y, 0, up, inner, true);
    SpawnGunShot(At(player.x, -10), y, 0, up, inner, true);
    if (player.weaponLevel >= 2) {
        SpawnGunShot(At(player.x, 20), y, 3, up, outer, true);
        SpawnGunShot(At(player.x, -20), y, -3, up, outer, true);
    }
}

void FireSnyperVolley() {
    // Snyper shots pass through invaders.
    const int up = 2 * player.gunSpeed;
    const int damage = player.quorvLevel + 1;
    const double x = player.x;
    const double y = player.y;
    SpawnGunShot(At(x, 0), At(y, 0), 0, up, 1, false);
    SpawnGunShot(At(x, 0), At(y, -20), 0, up, 1, false);
    if (player.weaponLevel >= 2) {
        SpawnGunShot(At(x, 10), At(y, -20), 0, up, damage, false);
        SpawnGunShot(At(x, -10), At(y, -20), 0, up, damage, false);
        SpawnGunShot(At(x, 10), At(y, 0), 0, up, damage, false);
        SpawnGunShot(At(x, -10), At(y, 0), 0, up, damage, false);
    }
    if (player.weaponLevel >= 3) {
        SpawnGunShot(At(x, 20), At(y, -20), 0, up, damage, false);
        SpawnGunShot(At(x, -20), At(y, -20), 0, up, damage, false);
        SpawnGunShot(At(x, 20), At(y, -40), 0, up, damage, false);
        SpawnGunShot(At(x, -20), At(y, -40), 0, up, damage, false);
    }
}

void FireGun() {
    if (!Held(kit::ScanZ)) {
        return;
    }
    if (player.fireCooldown < FireThreshold()) {
        return;
    }
    switch (player.shipType) {
    case Danmaku:
        FireDanmakuVolley();
        break;
    case Speed:
        FireSpeedVolley();
        break;
    case Snyper:
        FireSnyperVolley();
        break;
    default:
        FireNormalVolley();
        break;
    }
    // A full gun-shot pool drops shots, but the volley still counts and sounds.
    player.fireCooldown = 0;
    PlayShotSound();
}

// Picks the ship type from how the last QUORV level was played: misses against movement.
void ChooseShipType() {
    const int misses = player.missCount;
    const int moves = player.moveCount;
    if (misses > moves && moves < 200) {
        player.shipType = Danmaku;
        player.speedFactor = 1;
        if (player.weaponLevel < 4) {
            player.weaponLevel += 1;
        }
    } else if (moves > 2 * misses) {
        player.shipType = Speed;
        player.speedFactor = 4;
    } else if (misses < moves) {
        player.shipType = Snyper;
        player.speedFactor = 3;
    } else {
        player.shipType = Normal;
        player.speedFactor = 2;
    }
}

void TriggerSpecial() {
    if (Held(kit::ScanX) && player.specialGauge >= GaugeFull) {
        player.specialTimer[static_cast<std::size_t>(player.shipType)] = 1;
    }
}

void FireDanmakuBurst(int c) {
    const double a = c * 1.5 * Pi / 180;
    const double x = player.x;
    const double y = player.y;
    // The second and fourth shots take their cosine a quarter degree past their sine.
    SpawnExShot(ExShotKind::Travelling, x, y, 3 * std::cos(a), 3 * std::sin(a), false);
    SpawnExShot(ExShotKind::Travelling, x, y, 3 * std::cos(a + Pi / 2 + Pi / 720),
                3 * std::sin(a + Pi / 2), false);
    SpawnExShot(ExShotKind::Travelling, x, y, 3 * std::cos(a + Pi), 3 * std::sin(a + Pi), false);
    SpawnExShot(ExShotKind::Travelling, x, y, -3 * std::cos(a + Pi / 2 + Pi / 720),
                -3 * std::sin(a + Pi / 2), false);
}

void FireSpeedRing() {
    for (int k = 0; k < 60; ++k) {
        const double b = 6 * k * Pi / 180;
        SpawnExShot(ExShotKind::Flash, player.x + 50 * std::cos(b), player.y + 50 * std::sin(b),
                    std::sin(b), std::cos(b), true);
    }
}

void FireSnyperBeams() {
    constexpr int offsets[] = {-30, -25, -20, 30, 25, 20};
    for (const int d : offsets) {
        SpawnExShot(ExShotKind::Travelling, player.x + d, player.y, 0, 3 * player.gunSpeed, false);
    }
}

// A running timer drives the special of the current ship type, which may have changed since
// the special started; each timer stops at its own bound.
void RunSpecials() {
    for (std::size_t t = 0; t < player.specialTimer.size(); ++t) {
        if (player.specialTimer[t] < 1) {
            continue;
        }
        player.specialGauge = 0;
        player.specialTimer[t] += 1;
        const int c = player.specialTimer[t];
        if (player.shipType == Danmaku) {
            if (player.specialTimer[Danmaku] % 3 == 1) {
                FireDanmakuBurst(c);
            }
        } else if (player.shipType == Speed) {
            FireSpeedRing();
        } else if (player.shipType == Snyper) {
            FireSnyperBeams();
        }
        if (player.specialTimer[Danmaku] >= 120) {
            player.specialTimer[Danmaku] = 0;
        }
        if (player.specialTimer[Speed] >= 180) {
            player.specialTimer[Speed] = 0;
        }
        if (player.specialTimer[Snyper] >= 180) {
            player.specialTimer[Snyper] = 0;
        }
    }
}

void CoolGun() {
    if (player.fireCooldown < CooldownLimit) {
        player.fireCooldown += 1;
    }
}

// At most one level-up per Frame; kills past the threshold are dropped.
void RaiseQuorvLevel() {
    const int level = player.quorvLevel;
    if (level == 1) {
        player.fireInterval = 20;
    }
    if (level == 0) {
        if (player.quorvKills >= 5) {
            player.quorvKills = 0;
            player.quorvLevel = 1;
            player.bannerTimer = 1;
        }
        return;
    }
    if (player.quorvKills < level + 5) {
        return;
    }
    player.quorvLevel = level + 1;
    player.quorvKills = 0;
    player.bannerTimer = 1;
    if (player.fireInterval >= 6) {
        player.fireInterval -= 2;
    }
    if (player.quorvLevel % 2 == 0) {
        ChooseShipType();
    }
    // The rise from 0 to 1 keeps them: the first choice weighs everything since the start.
    player.missCount = 0;
    player.moveCount = 0;
}

void MorphShape() {
    const std::size_t t = static_cast<std::size_t>(player.shipType);
    for (std::size_t k = 0; k < ShipDots; ++k) {
        if (player.shapeX[k] < ShapeTargetX[k][t]) {
            player.shapeX[k] += 1;
        }
        if (player.shapeX[k] > ShapeTargetX[k][t]) {
            player.shapeX[k] -= 1;
        }
        if (player.shapeY[k] < ShapeTargetY[k][t]) {
            player.shapeY[k] += 1;
        }
        if (player.shapeY[k] > ShapeTargetY[k][t]) {
            player.shapeY[k] -= 1;
        }
    }
}

void FillGauge() {
    switch (player.shipType) {
    case Danmaku:
        player.specialGauge += 3;
        break;
    case Speed:
        player.specialGauge += 2;
        break;
    case Snyper:
        player.specialGauge += 1;
        break;
    default:
        player.specialGauge = 0;
        break;
    }
    if (player.specialGauge > GaugeFull) {
        player.specialGauge = GaugeFull;
    }
}

void TakeDamage() {
    // Every enemy bullet in the box costs one hit point, this Frame's bullets included.
    const int damage = SumOverlaps(HitGroup::EnemyBullets, player.x, player.y, 20, 5);
    player.hp -= damage;
    if (damage >= 1) {
        SpawnExplosion(ExplosionKind::Spark, player.x, player.y);
    }
    if (player.hp <= 0) {
        player.alive = 0;
        SpawnExplosion(ExplosionKind::Burst, player.x, player.y);
    }
}

// The graze bonus is paid once the total has not grown for 118 Frames.
void Graze() {
    const int grazed = SumOverlaps(HitGroup::EnemyBullets, player.x, player.y, 35, 20);
    const int previous = player.grazeTotal;
    player.grazeTotal += grazed;
    if (player.grazeTotal >= 1 && player.grazeTotal != previous) {
        player.grazeTimer = 2;
    } else if (player.grazeTimer >= 1) {
        player.grazeTimer += 1;
    }
    if (player.grazeTimer >= 120) {
        score += player.grazeTotal * 10;
        player.grazeTimer = 0;
        player.grazeTotal = 0;
    }
}

void AdvanceBanner() {
    if (player.bannerTimer >= 1) {
        player.bannerTimer += 1;
    }
    if (player.bannerTimer >= 60) {
        player.bannerTimer = 0;
    }
}

// Runs on every path, dead or alive: the ship's last position stays in the registry.
void PublishShip() {
    SetEntry(HitGroup::PlayerShip, 0, static_cast<int>(player.x), static_cast<int>(player.y), true,
             0);
    shownShipType = player.shipType;
    shownQuorvLevel = player.quorvLevel;
    sceneryQuorvLevel = player.quorvLevel;
}

} // namespace

void LoadPlayer() {
    // The shape and the special timers are left as they are: after a restart the ship morphs
    // from its last shape, and a special cut short by game over goes on in the next game.
    player.x = 300.0;
    player.y = 500.0;
    player.hp = 5;
    player.alive = 1;
    player.shipType = Normal;
    player.speedFactor = 2;
    player.baseSpeed = 5;
    player.weaponLevel = 1;
    player.gunSpeed = 10;
    player.fireInterval = 40;
    player.fireCooldown = 0;
    player.quorvLevel = 0;
    player.quorvKills = 0;
    player.moveCount = 0;
    player.missCount = 0;
    player.specialGauge = 0;
    player.grazeTotal = 0;
    player.grazeTimer = 0;
    player.bannerTimer = 0;
    player.dotImage = kit::LoadGraph(data_files::ShipDot);
}

void UpdatePlayer() {
    if (player.alive == 1) {
        MoveShip();
        FireGun();
        TriggerSpecial();
        RunSpecials();
        CoolGun();
        RaiseQuorvLevel();
        MorphShape();
        FillGauge();
        TakeDamage();
        Graze();
        AdvanceBanner();
    }
    PublishShip();
}

void DrawPlayer() {
    const kit::Rgb white{255, 255, 255};
    const kit::Rgb green{0, 255, 0};
    if (player.alive == 1) {
        for (std::size_t k = 0; k < ShipDots; ++k) {
            const int y = static_cast<int>(player.y + player.shapeY[k]);
            kit::DrawGraph(static_cast<int>(player.x + player.shapeX[k]), y, player.dotImage);
            kit::DrawGraph(static_cast<int>(player.x - player.shapeX[k]), y, player.dotImage);
        }
    } else {
        kit::DrawText(250, 330, {255, 0, 0}, "GAME OVER");
        kit::DrawText(250, 450, white, "R key to restert");
    }
    // The two texts blink on every third Frame and rise slowly.
    if (player.grazeTimer >= 1 && player.grazeTimer % 3 == 0) {
        kit::DrawFormatText(500, 500 - player.grazeTimer / 10, white, "ANAP %d",
                            player.grazeTotal * 10);
    }
    if (player.bannerTimer >= 1 && player.bannerTimer % 3 == 0) {
        kit::DrawText(300, 600 - player.bannerTimer / 10, white, "Quorvation!");
    }
    if (player.specialGauge == GaugeFull) {
        kit::DrawText(135, 670, green, "OK");
    }
    kit::DrawBox(130, 670, 50, 680, white, false);
    kit::DrawBox(50, 670, 50 + player.specialGauge * 80 / GaugeFull, 680, white, true);
    kit::DrawText(300, 650, green, "HP:");
    // Below 0 hit points the fill runs left of 350; the kit reduces the colour modulo 256.
    kit::DrawBox(350, 645, 350 + 20 * player.hp, 665, {255 - 50 * player.hp, 50 * player.hp, 0},
                 true);
    kit::DrawBox(350, 645, 450, 665, white, false);
}

bool IsPlayerAlive() {
    return player.alive == 1;
}

void AddQuorvKill() {
    player.quorvKills += 1;
}

void AddMiss() {
    player.missCount += 1;
}

Player& PlayerForTesting() {
    return player;
}
