// src/player/hud.h: the score panel, drawn last in every play Frame from copies of the values.
#pragma once

#include "player/player.h"

extern int shownScore;         // copied by the frame right after UpdateInvaders
extern int shownQuorvLevel;    // copied by the frame right after UpdatePlayer
extern ShipType shownShipType; // copied by the frame right after UpdatePlayer

void LoadHud(); // first module reset: zero the copies, load the special icons
void DrawScorePanel();
