// src/bullets/enemy_bullet.h: one enemy bullet in flight.
#pragma once

#include "bullets/enemy_bullets.h"

struct EnemyBullet {
    double x = 0; // the point of every hit test; the image is drawn offset from it
    double y = 0;
    // Straight: x step. Aimed: turn of the heading in degrees. Tracking: the last move's y step.
    double motionA = 0;
    double motionB = 0; // Straight: upward step. Tracking: speed. Aimed: unused.
    double startX = 0;  // launch point, taken at the first move (Aimed, Tracking)
    double startY = 0;
    double targetX = 0; // the ship's published position at spawn; Tracking renews it every move
    double targetY = 0;
    int image = 0; // 0..3
    BulletKind kind = BulletKind::Straight;
    int started = 0; // 1 once the launch point is taken
    int speed = 0;   // Aimed: pixels per Frame
    bool alive = false;
};
