// src/player/hud.h: the score panel, drawn last in every play Frame from copies of the values.
#pragma once

extern int shownScore;      // copied at the end of UpdateInvaders
extern int shownQuorvLevel; // copied at the end of UpdatePlayer
extern int shownShipType;   // copied at the end of UpdatePlayer

void LoadHud(); // first module reset: zero the copies, load the special icons
void DrawScorePanel();
