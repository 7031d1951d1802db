// The ship's dot, the invaders, the bullets, the ship's shot and the special icons.
//
// Every object's logical point sits at the top-left of a 64 x 64 cell: shots, bullets and
// explosions are drawn centred 32 pixels right of and below it. The ship's dot and the invader
// frames carry transparent margins so the ship and the invaders appear in that same cell, and
// line up with the shots they fire, the bullets that hit them and their explosions.
#include <cmath>

#include "art.h"
#include "draw.h"

namespace {

constexpr int ArtPixel = 2; // screen pixels per art pixel for all sprites

// clang-format off

// The ship is 26 copies of this 8 x 8 dot on a 4-pixel grid, so neighbours overlap by half and
// every 4 x 4 cell of the hull is some quarter of some dot. The four quarters are alike, so the
// hull looks the same whichever dot is drawn last: a solid body with a small panel light (the
// one accent) in every cell. The hull's edge is its outline against space, not a stripe.
const Grid shipDot = {
    "cccccccc",
    "cCCccCCc",
    "cCCccCCc",
    "cccccccc",
    "cccccccc",
    "cCCccCCc",
    "cCCccCCc",
    "cccccccc",
};
// Dot offset inside plp.png: puts the ship's axis 32 pixels right of its x and its nose 28
// pixels below its y.
constexpr int ShipDotMargin = 28;
constexpr int ShipDotImageSize = ShipDotMargin + 8;

// Invader, 24 x 16 art pixels, left halves mirrored; two frames of its march.
const Grid invaderFrame1 = {
    "..kk........",
    "..kmk.......",
    "...kMk......",
    "....kMkkkkkk",
    "...kkMMMMMMM",
    "..kMMmmMMMMM",
    ".kMMmMMMMkkk",
    ".kMMMMMMkWWW",
    "kPMMMMMkWWWk",
    "kPMMMMMkWWWk",
    "kPPMMMMMkWWW",
    "kPPPMMMMMkkk",
    ".kPPPPMMMMMM",
    "..kkPkkPPkPP",
    "...kPk.kPkkP",
    "..kk...kk..k",
};
const Grid invaderFrame2 = {
    "............",
    ".kk.........",
    ".kmkk.......",
    "..kMMkkkkkkk",
    "...kkMMMMMMM",
    "..kMMmmMMMMM",
    ".kMMmMMMMkkk",
    ".kMMMMMMkWWW",
    "kPMMMMMkWWWk",
    "kPMMMMMkWWWk",
    "kPPMMMMMkWWW",
    "kPPPMMMMMkkk",
    ".kPPPPMMMMMM",
    ".kPkkPkPPkPP",
    "kPk..kPkkPkP",
    "kk....kk..kk",
};
// The invader image is drawn 4 pixels right of the invader's x: a 56 x 64 image with the art
// in its middle centres the invader on the same cell as its explosions and straight bullets.
constexpr int InvaderImageWidth = 56;
constexpr int InvaderImageHeight = 64;

// Straight bullet: a fireball, nose at the top (the image's up is its heading).
const Grid straightBullet = {
    "..kkkk..",
    ".kRooRk.",
    "kRoYYoRk",
    "kRYWWYRk",
    "kRYWWYRk",
    "kRoYYoRk",
    ".kRooRk.",
    "..kRRk..",
    "..krrk..",
    "...kk...",
};
// Tracking bullets: a magenta diamond and an orange star with white cores and a spark at the top
// (the image's down is their heading). Enemy fire is warm or white, never the player's cyan.
const Grid trackingBulletA = {
    "....k....",
    "...kMk...",
    "....k....",
    "...kMk...",
    "..kMmMk..",
    ".kMmWmMk.",
    "kMmWWWmMk",
    ".kMmWmMk.",
    "..kMmMk..",
    "...kMk...",
    "....k....",
};
const Grid trackingBulletB = {
    "....k....",
    "...kRk...",
    "...kok...",
    "...kok...",
    "..kRWRk..",
    "kkRoWoRkk",
    "kooWWWook",
    "kkRoWoRkk",
    "..kRWRk..",
    "...kok...",
    "...kok...",
    "....k....",
};
// Aimed bullet: a yellow arrowhead pointing down, its heading.
const Grid aimedBullet = {
    "kk.....kk",
    "kYk...kYk",
    "kYok.koYk",
    "kYyYkYyYk",
    ".kYyyyYk.",
    ".kYyWyYk.",
    "..kYWYk..",
    "..kYWYk..",
    "...kWk...",
    "...kWk...",
    "....k....",
};
// Tracking and aimed bullets are drawn centred 64 pixels below the bullet's y, turned so the
// image's down points along the heading. Their art sits 32 pixels above the image centre, so
// it shows 32 pixels behind the drawn centre along the heading: for the usual downward shot,
// in the same cell as the straight bullets and the invader that fired it.
constexpr int TailBulletArtOffset = 32;

// The ship's shot and the specials' ex-shots: a bolt, nose at the top.
const Grid shotBolt = {
    ".W.",
    "CWC",
    "CWC",
    "cWc",
    "cWc",
    "cCc",
    "bcb",
    "bcb",
    ".b.",
    ".n.",
};

// clang-format on

Image WithMargins(const Image& art, int width, int height, int x, int y) {
    Image image(width, height);
    Paste(image, art, x, y);
    return image;
}

Image MakeShipDot() {
    return WithMargins(FromGrid(shipDot, 1), ShipDotImageSize, ShipDotImageSize, ShipDotMargin,
                       ShipDotMargin);
}

Image MakeInvader(const Grid& frame) {
    const Image art = FromHalfGrid(frame, ArtPixel);
    return WithMargins(art, InvaderImageWidth, InvaderImageHeight,
                       (InvaderImageWidth - art.width) / 2, (InvaderImageHeight - art.height) / 2);
}

Image MakeTailBullet(const Grid& grid) {
    const Image art = FromGrid(grid, ArtPixel);
    // Art centre at height / 2 - offset, with the art at the top of the image.
    const int height = 2 * (TailBulletArtOffset + art.height / 2);
    return WithMargins(art, art.width, height, 0, 0);
}

// A 16 x 16 badge for the score panel: dark plate, light rim.
CharCanvas Badge() {
    CharCanvas badge(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
            if (corner) {
                continue;
            }
            const bool rim = x == 0 || x == 15 || y == 0 || y == 15;
            badge.Put(x, y, rim ? 'b' : 'n');
        }
    }
    return badge;
}

// Rotating four-way burst: four bolts curling round the ship.
Image MakeBurstIcon() {
    CharCanvas icon = Badge();
    const double pi = std::acos(-1.0);
    for (int arm = 0; arm < 4; ++arm) {
        for (int step = 0; step <= 12; ++step) {
            const double r = 2.0 + step * 0.45;
            const double a = arm * pi / 2.0 + 0.35 + step * 0.12;
            const int x = int(std::floor(7.5 + r * std::cos(a) + 0.5));
            const int y = int(std::floor(7.5 - r * std::sin(a) + 0.5));
            icon.Put(x, y, step >= 10 ? 'W' : (step >= 6 ? 'C' : 'c'));
        }
    }
    icon.Put(7, 7, 'W');
    icon.Put(8, 7, 'W');
    icon.Put(7, 8, 'W');
    icon.Put(8, 8, 'W');
    return FromGrid(icon.View(), ArtPixel);
}

// Ring: a circle of flashes round the ship.
Image MakeRingIcon() {
    CharCanvas icon = Badge();
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 12; ++k) {
        const double a = k * pi / 6.0;
        const int x = int(std::floor(7.5 + 5.2 * std::cos(a) + 0.5));
        const int y = int(std::floor(7.5 + 5.2 * std::sin(a) + 0.5));
        icon.Put(x, y, k % 2 == 0 ? 'W' : 'C');
    }
    icon.Put(7, 7, 'c');
    icon.Put(8, 7, 'c');
    icon.Put(7, 8, 'c');
    icon.Put(8, 8, 'c');
    return FromGrid(icon.View(), ArtPixel);
}

// Beams: six lances rising from the ship.
Image MakeBeamIcon() {
    CharCanvas icon = Badge();
    for (int x : {3, 5, 10, 12}) {
        for (int y = 2; y <= 10; ++y) {
            icon.Put(x, y, y <= 3 ? 'W' : 'C');
        }
    }
    for (int x : {7, 8}) {
        for (int y = 5; y <= 10; ++y) {
            icon.Put(x, y, y <= 6 ? 'W' : 'c');
        }
    }
    for (int x = 5; x <= 10; ++x) {
        icon.Put(x, 12, 'c');
    }
    for (int x = 6; x <= 9; ++x) {
        icon.Put(x, 11, 'C');
    }
    return FromGrid(icon.View(), ArtPixel);
}

} // namespace

std::vector<NamedImage> MakeSprites() {
    std::vector<NamedImage> images;
    images.push_back({"plp.png", MakeShipDot()});
    images.push_back({"en1.png", MakeInvader(invaderFrame1)});
    images.push_back({"en1-2.png", MakeInvader(invaderFrame2)});
    images.push_back({"es.png", FromGrid(straightBullet, ArtPixel)});
    images.push_back({"es2.png", MakeTailBullet(trackingBulletA)});
    images.push_back({"es3.png", MakeTailBullet(trackingBulletB)});
    images.push_back({"es4.png", MakeTailBullet(aimedBullet)});
    images.push_back({"shot.png", FromGrid(shotBolt, ArtPixel)});
    images.push_back({"ext1.png", MakeBurstIcon()});
    images.push_back({"ext2.png", MakeRingIcon()});
    images.push_back({"ext3.png", MakeBeamIcon()});
    return images;
}
