// src/player/player_state.h: the ship's record. Only the ship's own code and the tests' seams
// (tests/seams) include this header; every other module goes through player.h.
#pragma once

#include "kit/kit.h"
#include "player/player.h"

#include <array>
#include <cstdint>

constexpr int ShipDots = 13; // each dot is drawn twice, mirrored

// What every reset (LoadPlayer) sets: these values start each game.
struct ShipGame {
    double x = 300.0;
    double y = 500.0;
    int hp = 5;
    std::uint8_t alive = 1;
    ShipType shipType = ShipType::Normal;
    int speedFactor = 2; // Normal 2, Danmaku 1, Speed 4, Snyper 3
    int baseSpeed = 5;
    int weaponLevel = 1;   // 1..4, widens the volleys
    int gunSpeed = 10;     // the gun-shot speeds derive from it
    int fireInterval = 40; // volley period of the non-Normal types
    int fireCooldown = 0;  // Frames since the last volley, up to 40
    int quorvLevel = 0;
    int quorvKills = 0;   // kills since the last level-up
    int moveCount = 0;    // movement since the last level-up
    int missCount = 0;    // gun shots that left the field since the last level-up
    int specialGauge = 0; // 0..1200
    int grazeTotal = 0;   // pending graze count
    int grazeTimer = 0;   // pending graze bonus and its text
    int bannerTimer = 0;  // the "Quorvation!" banner
};

// What a reset leaves alone: after a restart the ship morphs from its last shape, and a special
// cut short by game over goes on in the next game.
struct ShipKept {
    std::array<int, 4> specialTimer{}; // by ship type
    std::array<int, ShipDots> shapeX{};
    std::array<int, ShipDots> shapeY{};
};

struct Player : ShipGame, ShipKept {
    kit::GraphicHandle dotImage = -1; // loaded by every reset
};

extern Player player; // defined in player.cpp
