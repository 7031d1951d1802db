// gun.cpp -- the ship's gun: the volley of each ship type, the cooldown, and the choice of the ship
// type from how the last QUORV levels were played.
#include "player/ship_parts.h"

#include "audio/sound_bank.h"
#include "effects/gun_shots.h"
#include "kit/scancodes.h"

namespace ship_parts {

namespace {

using enum ShipType;

// Turns the held fire key into volleys shaped by the ship type, and picks that type from counted
// misses and moves. FireGun tests the cooldown before CoolGun advances it later in the same Frame,
// so a threshold of 18 gives a volley every 18 Frames while Z is held. The counter stops at this
// limit: a threshold above 40 would never be reached.
constexpr int CooldownLimit = 40;

// The first type choice comes at QUORV level 2 with an interval of 18: Danmaku then waits 18
// Frames, Speed 12 and Snyper 36, still within the limit of 40.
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

// Weapon levels 1 to 4 fire 1, 2, 5 and 7 shots. Damage halves the QUORV level rounding down, so
// level 5 gives 3 where a Normal shot carries 6.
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
    // For the side shots only: the two centre shots stay at 1 whatever the QUORV level. Weapon
    // levels 1, 2 and 3 fire 2, 6 and 10 shots, and level 4 adds none.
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

} // namespace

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
    // The tests run in order. With 50 misses, 49 moves give Danmaku, 50 Normal, 51 to 100 Snyper
    // and 101 Speed. From 200 moves on, more misses than moves falls through to Normal.
    // RaiseQuorvLevel clears both counts only after this choice.
    if (misses > moves && moves < 200) {
        player.shipType = Danmaku;
        player.speedFactor = 1;
        // The gain outlasts the type: a later Speed or Snyper choice keeps the wider volleys.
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

void CoolGun() {
    if (player.fireCooldown < CooldownLimit) {
        player.fireCooldown += 1;
    }
}

} // namespace ship_parts
