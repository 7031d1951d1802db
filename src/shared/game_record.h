// src/shared/game_record.h: the running game's score and Level and the best record read from the
// save file. A leaf: the invaders raise them, the ship's graze adds to the score, the save file
// stores and reads them, and the panels show them.
#pragma once

extern int Level; // difficulty level of the running game
extern int score; // running score of the game

// The best record of the save file, read at every reset.
struct BestRecord {
    int score = 0; // the title's HIGH SCORE and Lv: the last record read, kept while the file is
    int level = 0; // unreadable
    int panelScore = 0; // the level panel's HISCORE: the same score, but 0 while it is unreadable
};

extern BestRecord bestRecord;

// A new session: the score, the Level and the record as at program start (every reset reads the
// record again).
void ForgetGameRecord();
