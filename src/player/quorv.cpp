// quorv.cpp -- QUORV: the level the ship's kills raise, the special gauge, and the special of each
// ship type.
#include "player/ship_parts.h"

#include "effects/ex_shots.h"
#include "kit/scancodes.h"

#include <cmath>
#include <numbers>

namespace ship_parts {

namespace {

using enum ShipType;

constexpr double Pi = std::numbers::pi;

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

} // namespace

void TriggerSpecial() {
    if (Held(kit::ScanX) && player.specialGauge >= GaugeFull) {
        player.specialTimer[Index(player.shipType)] = 1;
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
            if (player.specialTimer[Index(Danmaku)] % 3 == 1) {
                FireDanmakuBurst(c);
            }
        } else if (player.shipType == Speed) {
            FireSpeedRing();
        } else if (player.shipType == Snyper) {
            FireSnyperBeams();
        }
        if (player.specialTimer[Index(Danmaku)] >= 120) {
            player.specialTimer[Index(Danmaku)] = 0;
        }
        if (player.specialTimer[Index(Speed)] >= 180) {
            player.specialTimer[Index(Speed)] = 0;
        }
        if (player.specialTimer[Index(Snyper)] >= 180) {
            player.specialTimer[Index(Snyper)] = 0;
        }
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

void AdvanceBanner() {
    if (player.bannerTimer >= 1) {
        player.bannerTimer += 1;
    }
    if (player.bannerTimer >= 60) {
        player.bannerTimer = 0;
    }
}

} // namespace ship_parts
