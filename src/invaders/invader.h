// src/invaders/invader.h: one invader of the pool.
#pragma once

struct Invader {
    double x = 0;          // hit box and hit entry at (x, y); the image is drawn 4 pixels right
    double y = 0;          // grows downward
    double vx = 0;         // march step: 0 at spawn, then +5 or -5
    double anchorX = 0;    // centre of the sway, taken in the first two updates
    int age = 0;           // updates lived through
    int movementKind = 0;  // 0: entry line 100; 1: entry line 140 and the slower-growing patterns
    int frame = 0;         // which of the two images is shown; flips at each march step
    int hp = 0;            // Level + 1 at spawn
    int firePattern = 0;   // 0..7, shared by one wave row
    int pendingDamage = 0; // collected this Frame, applied in the next
    bool alive = false;

    void Move(); // entry from above, then the sideways sway with its reversals
    void Fire(); // one roll; on 0 the whole fire pattern is spawned at (x, y)
};
