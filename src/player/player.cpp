// player.cpp -- the player's ship: its reset, its update in the Frame's order, movement and
// shape, damage and death, the graze bonus, and its drawing. The gun is in gun.cpp, QUORV in
// quorv.cpp (ship_parts.h).
#include "player/player.h"

#include "data/data_files.h"

#include "effects/explosions.h"
#include "effects/gun_shots.h"
#include "hit/hit_registry.h"
#include "invaders/invaders.h"
#include "kit/kit.h"
#include "kit/scancodes.h"
#include "player/player_state.h"
#include "player/ship_parts.h"
#include "shared/fresh.h"
#include "shared/game_record.h"

#include <cstddef>

Player player;

void ForgetPlayer() {
    MakeFresh(player);
}

namespace {

using namespace ship_parts;

constexpr int FieldLimit = 636; // x and y stay in [0, 636]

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

void MorphShape() {
    const std::size_t t = Index(player.shipType);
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

// Runs on every path, dead or alive: the ship's last position stays in the registry.
void PublishShip() {
    SetEntry(HitGroup::PlayerShip, 0, static_cast<int>(player.x), static_cast<int>(player.y), true,
             0);
}

} // namespace

void LoadPlayer() {
    static_cast<ShipGame&>(player) = ShipGame{};
    player.dotImage = kit::LoadGraph(data_files::ShipDot);
}

void UpdatePlayer() {
    // This Frame's kills and misses, counted dead or alive; a reset clears them.
    player.quorvKills += TakeKills();
    player.missCount += TakeMisses();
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

int QuorvLevel() {
    return player.quorvLevel;
}

ShipType CurrentShipType() {
    return player.shipType;
}

const char* ShipTypeName(ShipType type) {
    switch (type) {
    case ShipType::Danmaku:
        return "danmaku";
    case ShipType::Speed:
        return "speed";
    case ShipType::Snyper:
        return "snyper";
    case ShipType::Normal:
        break;
    }
    return "normal";
}
