// music.cpp -- the level music. Not built yet.
#include "audio/music.h"

int musicState = 210;

void UpdateMusic() {}
void StopMusic() {}
