// src/audio/music.h: the level music, chosen by the Level band, with a jingle between bands.
#pragma once

void ResetMusic();           // once, with the sound bank: the music starts idle
void UpdateMusic(int level); // every play Frame, right before the invaders' update
void StopMusic();            // every Frame of the dead phase

// A new session: the module as at program start, what outlives a reset included.
void ForgetMusic();
