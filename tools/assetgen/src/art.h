// The game's pictures, each made from grids and drawing rules in this folder.
#pragma once
#include <string>
#include <vector>

#include "image.h"

struct NamedImage {
    std::string file; // file name inside the data folder, e.g. "plp.png"
    Image image;
};

// Ship dot, invaders, enemy bullets, the ship's shot and the three special icons.
std::vector<NamedImage> MakeSprites();

// The three stages of an explosion.
std::vector<NamedImage> MakeExplosions();

// Cloud, dust and rock items and the four backdrops.
std::vector<NamedImage> MakeScenery();
