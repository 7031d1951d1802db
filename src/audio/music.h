// src/audio/music.h: the level music, chosen by the Level band, with a jingle between bands.
#pragma once

extern int musicState; // 210 idle, 0 band 0, 1 jingle, then 5, 4, 3, 2 for the higher bands

void ResetMusic();           // once, with the sound bank: the music starts idle
void UpdateMusic(int level); // every play Frame, right before the invaders' update
void StopMusic();            // every Frame of the dead phase
