// scenery.cpp -- the scenery. Not built yet.
#include "scenery/scenery.h"

int sceneryLevel = 0;
int sceneryQuorvLevel = 0;

void LoadScenery() {}
void SpawnScenery() {}
void MoveScenery() {}
void DrawScenery() {}
