// src/frame/frame.h: one Frame of the game, the per-Frame update, the game states and the full
// reset. The top of the module graph: it calls every module in the Frame's order, and carries
// the values one module shows of another (the panels' and the scenery's copies).
#pragma once

enum class GameState { Title = 0, Play = 1 };

// The game as the platform's loop sees it (kit::RunLoop).
void StartGame(); // the first full reset and the sound bank, once the kit has started
// Another session in the running program, after kit::Restart: every module as at program start,
// what outlives a reset included, then StartGame.
void StartSession();
void RunFrame(); // one Frame: the update pass, then the title or the play draw pass

void UpdateFrame(); // once per Frame: key counters, state machine, module updates
void DrawFrame();   // the title or the play draw pass, by the state the update left
void ResetGame();   // full reset: every module back to its start, lands on the title

// The copies the score panel and the scenery show, taken in every play Frame right after the
// invaders' update (score, Level) and right after the ship's, dead or alive (QUORV level, type).
void CopyAfterInvaders();
void CopyAfterShip();
