// bullet_patterns.cpp -- the eight fire patterns of the invaders (their roll is in invaders.cpp).
#include "bullets/enemy_bullets.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg20 = Pi / 9;
constexpr double Deg40 = 2 * Pi / 9;

// Straight bullets: each Frame x += motionA and y -= motionB, so "down" has a negative motionB.
void Down(double x, double y, int s) {
    SpawnEnemyBullet(BulletKind::Straight, 0, x, y, 0, -s, 0);
}

// side is +1 for right, -1 for left; angle below the horizontal.
void Slanted(double x, double y, int s, int side, double angle) {
    SpawnEnemyBullet(BulletKind::Straight, 0, x, y, side * s * std::cos(angle),
                     -s * std::sin(angle), 0);
}

void Aimed(double x, double y, double offset, int speed) {
    SpawnEnemyBullet(BulletKind::Aimed, 3, x, y, offset, 0, speed);
}

} // namespace

void FireBulletPattern(double x, double y, int movementKind, int firePattern, int level) {
    // Speeds of movementKind 1 grow more slowly with the Level.
    const int d = movementKind == 0 ? level / 20 : level / 30;
    const int c = level / 20;
    const int t = movementKind == 0 ? level / 8 : level / 30;
    switch (firePattern) {
    case 0:
        Down(x, y, 5 + d);
        break;
    case 1:
        Down(x, y, 5 + c);
        Slanted(x, y, 5 + d, +1, Deg40);
        Slanted(x, y, 5 + d, -1, Deg40);
        break;
    case 2:
        SpawnEnemyBullet(BulletKind::Tracking, 2, x, y, 0, 9 + t, 0);
        break;
    case 3:
        for (const double offset : {90, -30, -90, 0, -60, 60, 30}) {
            Aimed(x, y, offset, 3);
        }
        break;
    case 4:
        SpawnEnemyBullet(BulletKind::Tracking, 1, x, y, 0, 2.0, 0);
        break;
    case 5:
        Down(x, y, 5 + d);
        Slanted(x, y, 5 + d, +1, Deg20);
        Slanted(x, y, 5 + d, -1, Deg20);
        Slanted(x, y, 5 + d, +1, Deg40);
        Slanted(x, y, 5 + d, -1, Deg40);
        break;
    case 6:
        for (const int speed : {2, 4, 6, 8}) {
            Aimed(x, y, 0, speed);
        }
        break;
    case 7:
        // 180 and -180 fly together, so the thirteen bullets show as twelve.
        for (const double offset :
             {180, -180, -150, 150, -120, 120, 90, -30, -90, 0, -60, 60, 30}) {
            Aimed(x, y, offset, 3 + d);
        }
        break;
    default:
        break;
    }
}
