// hud.cpp -- the score panel. Not built yet.
#include "player/hud.h"

int shownScore = 0;
int shownQuorvLevel = 0;
int shownShipType = 0;

void LoadHud() {}
void DrawScorePanel() {}
