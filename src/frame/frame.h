// src/frame/frame.h: one Frame of the game, the per-Frame update, the game states and the full
// reset.
#pragma once

extern int gameState; // 0 title, 1 play

// The game as the platform's loop sees it (kit::RunLoop).
void StartGame(); // the first full reset and the sound bank, once the kit has started
void RunFrame();  // one Frame: the update pass, then the title or the play draw pass

void UpdateFrame(); // once per Frame: key counters, state machine, module updates
void DrawFrame();   // the title or the play draw pass, by the state the update left
void ResetGame();   // full reset: every module back to its start, lands on the title

// Consecutive Frames the key with this scan code has been down, 0 when up.
int KeyHold(int scanCode);
