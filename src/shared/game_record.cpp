// game_record.cpp -- the score, the Level and the best record.
#include "shared/game_record.h"

int Level = 0;
int score = 0;
BestRecord bestRecord;

void ForgetGameRecord() {
    Level = 0;
    score = 0;
    bestRecord = {};
}
