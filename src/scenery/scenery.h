// src/scenery/scenery.h: clouds, dust, rocks and the backdrops behind the action.
#pragma once

extern int sceneryLevel;      // the frame copies the Level in right after UpdateInvaders
extern int sceneryQuorvLevel; // the frame copies the QUORV level in right after UpdatePlayer

void LoadScenery();  // every reset
void SpawnScenery(); // first module of every play Frame
void MoveScenery();  // every play Frame, right after the spawn: motion, removal, backdrop steps
void DrawScenery();  // first draw of the play pass
