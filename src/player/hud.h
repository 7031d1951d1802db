// src/player/hud.h: the score panel, drawn last in every play Frame from copies of the values.
#pragma once

#include "player/player.h"

void LoadHud(); // first module reset: zero the copies, load the special icons
void DrawScorePanel();

// The copies, taken by the frame in every play Frame.
void ShowScore(int score);                        // right after UpdateInvaders
void ShowShip(ShipType shipType, int quorvLevel); // right after UpdatePlayer, dead or alive

// A new session: the module as at program start, what outlives a reset included.
void ForgetHud();
