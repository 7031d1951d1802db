// invaders.cpp -- the invaders. Not built yet: the save file is still recorded and read at reset.
#include "invaders/invaders.h"

#include "save/save_file.h"

int Level = 0;
int score = 0;
int hiScore = 0;
int waveTimer = 0;
int cappedLevel = 0;

void LoadInvaders() {
    SaveResult();
    ReadBestRecord();
    Level = 0;
    score = 0;
}
void SpawnWaves() {}
void UpdateInvaders() {}
void DrawInvaders() {}
