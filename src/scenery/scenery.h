// src/scenery/scenery.h: clouds, dust, rocks and the backdrops behind the action.
#pragma once

extern int sceneryLevel;      // UpdateInvaders copies the Level in
extern int sceneryQuorvLevel; // UpdatePlayer copies the QUORV level in

void LoadScenery();  // every reset
void SpawnScenery(); // first module of every play Frame
void MoveScenery();  // every play Frame, right after the spawn: motion, removal, backdrop steps
void DrawScenery();  // first draw of the play pass
