// player.cpp -- the player's ship. Not built yet: the ship stays alive and publishes nothing.
#include "player/player.h"

void LoadPlayer() {}
void UpdatePlayer() {}
void DrawPlayer() {}
bool IsPlayerAlive() {
    return true;
}
void AddQuorvKill() {}
void AddMiss() {}
