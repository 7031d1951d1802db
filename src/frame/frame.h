// src/frame/frame.h: the per-Frame update, the game states and the full reset.
#pragma once

extern int gameState; // 0 title, 1 play

void UpdateFrame(); // once per Frame: key counters, state machine, module updates
void ResetGame();   // full reset: every module back to its start, lands on the title

// Consecutive Frames the key with this scan code has been down, 0 when up.
int KeyHold(int scanCode);
