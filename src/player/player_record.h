// src/player/player_record.h: the ship's record. One instance lives in player.cpp; only the ship's
// own code and its tests (player_testing.h) see the type.
#pragma once

#include "kit/kit.h"

#include <array>
#include <cstdint>

constexpr int ShipDots = 13; // each dot is drawn twice, mirrored

struct Player {
    double x = 0;
    double y = 0;
    int hp = 0;
    std::uint8_t alive = 0;
    int shipType = 0;    // ShipType
    int speedFactor = 0; // Normal 2, Danmaku 1, Speed 4, Snyper 3
    int baseSpeed = 0;
    int weaponLevel = 0;  // 1..4, widens the volleys
    int gunSpeed = 0;     // the gun-shot speeds derive from it
    int fireInterval = 0; // volley period of the non-Normal types
    int fireCooldown = 0; // Frames since the last volley, up to 40
    int quorvLevel = 0;
    int quorvKills = 0;                 // kills since the last level-up
    int moveCount = 0;                  // movement since the last level-up
    int missCount = 0;                  // gun shots that left the field since the last level-up
    int specialGauge = 0;               // 0..1200
    std::array<int, 4> specialTimer{};  // by ship type; a reset leaves it alone
    int grazeTotal = 0;                 // pending graze count
    int grazeTimer = 0;                 // pending graze bonus and its text
    int bannerTimer = 0;                // the "Quorvation!" banner
    std::array<int, ShipDots> shapeX{}; // a reset leaves the shape alone
    std::array<int, ShipDots> shapeY{};
    kit::GraphicHandle dotImage = -1;
};
