// src/player/player.h: the player's ship: reset, per-Frame update, drawing.
#pragma once

enum class ShipType { Normal = 0, Danmaku = 1, Speed = 2, Snyper = 3 };

void LoadPlayer();    // every reset
void UpdatePlayer();  // last module of every play Frame; publishes the ship in the hit registry
void DrawPlayer();    // the ship's dots or the game-over texts, graze and banner texts, bars
bool IsPlayerAlive(); // read by the frame right after UpdatePlayer to detect game over
int QuorvLevel();     // shown by the score panel and read by the scenery
ShipType CurrentShipType(); // shown by the score panel
// The type's name in replay headers and verification runs: normal, danmaku, speed, snyper.
const char* ShipTypeName(ShipType type);

// A new session: the module as at program start, what outlives a reset included.
void ForgetPlayer();
