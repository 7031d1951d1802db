// src/scenery/scenery.h: clouds, dust, rocks and the backdrops behind the action.
#pragma once

void LoadScenery();  // every reset
void SpawnScenery(); // first module of every play Frame
void MoveScenery();  // every play Frame, right after the spawn: motion, removal, backdrop steps
void DrawScenery();  // first draw of the play pass

// The copies the scenery follows, taken by the frame in every play Frame.
void SetSceneryLevel(int level);           // right after UpdateInvaders
void SetSceneryQuorvLevel(int quorvLevel); // right after UpdatePlayer, dead or alive

// A new session: the module as at program start, what outlives a reset included.
void ForgetScenery();
