// src/player/ship_parts.h: the three parts of the player's ship, which share its record
// (player_state.h): the ship itself (player.cpp: movement, shape, damage, graze, drawing), its gun
// (gun.cpp: the volleys and the ship-type choice) and QUORV (quorv.cpp: the level, the special
// gauge and the specials). UpdatePlayer calls them in the Frame's order. Only these three files
// include this header.
#pragma once

#include "player/player.h"
#include "player/player_state.h"
#include "shared/key_hold.h"

#include <cstddef>

namespace ship_parts {

constexpr int GaugeFull = 1200;

// A ship type's index in the tables and the special timers.
constexpr std::size_t Index(ShipType type) {
    return static_cast<std::size_t>(type);
}

inline bool Held(int scanCode) {
    return KeyHold(scanCode) >= 1;
}

// Spawn point of a shot: the ship's position plus the offset, truncated toward zero.
inline int At(double position, int offset) {
    return static_cast<int>(position + offset);
}

// gun.cpp
void FireGun();        // Z held and the gun cooled down: the ship type's volley and its sound
void CoolGun();        // the cooldown counts up to its limit
void ChooseShipType(); // at an even QUORV level: the type from the misses against the movement

// quorv.cpp
void TriggerSpecial();  // X held with a full gauge starts the current type's special
void RunSpecials();     // each running special timer fires the current type's special
void RaiseQuorvLevel(); // the kills since the last level-up raise it, one level at most
void FillGauge();       // by the ship type
void AdvanceBanner();   // the "Quorvation!" banner's timer

} // namespace ship_parts
