// src/invaders/invaders.h: the invaders, their waves, scoring, Level and level panel.
#pragma once

extern int Level;       // difficulty level of the running game
extern int score;       // running score of the game
extern int hiScore;     // best score of the save file, shown in the level panel
extern int waveTimer;   // Frames since the last wave; 0 until the opening formation is placed
extern int cappedLevel; // Level limited to 50, refreshed by SpawnWaves

void LoadInvaders();   // every reset: records the ending game, reads the best record, empties the
                       // pool
void SpawnWaves();     // every play Frame, before every module but the scenery
void UpdateInvaders(); // every play Frame, after the enemy bullets and before the player
void DrawInvaders();   // the invaders and the level panel
