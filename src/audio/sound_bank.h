// src/audio/sound_bank.h: the nine sounds, loaded once at start-up, and the effect rules.
#pragma once

#include "kit/kit.h"

#include <array>

extern kit::SoundHandle shotSound;
extern kit::SoundHandle bombSound;
extern kit::SoundHandle exShotSound;
extern kit::SoundHandle quorvSound;
extern std::array<kit::SoundHandle, 5> musicTracks;

void LoadSounds(); // once, after the first reset

void PlayShotSound();   // after every volley: restarted from the beginning
void PlayBombSound();   // a burst took a slot: restarted from the beginning
void PlayExShotSound(); // every ex-shot request: started only when silent

// Stops the sound only when its is-playing test says exactly 1 (a failed test counts as silent).
void StopIfPlaying(kit::SoundHandle sound);
// True only when the is-playing test says exactly 0 (a failed test counts as playing).
bool IsSilent(kit::SoundHandle sound);
