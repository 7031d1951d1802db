// src/frame/title.h: the title screen.
#pragma once

extern int bestScore; // set from the save file at every reset
extern int bestLevel;

void DrawTitle();
