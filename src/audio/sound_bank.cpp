// sound_bank.cpp -- the sound handles and how each effect is played.
#include "audio/sound_bank.h"

#include "audio/music.h"

kit::SoundHandle shotSound = -1;
kit::SoundHandle bombSound = -1;
kit::SoundHandle exShotSound = -1;
kit::SoundHandle quorvSound = -1;
std::array<kit::SoundHandle, 5> musicTracks = {-1, -1, -1, -1, -1};

void LoadSounds() {
    musicState = 210;
    shotSound = kit::LoadSound("data/shot.wav");
    bombSound = kit::LoadSound("data/bomb.wav");
    exShotSound = kit::LoadSound("data/exshot.wav");
    quorvSound = kit::LoadSound("data/quorv.wav");
    musicTracks[0] = kit::LoadSound("data/bgm0.wav");
    musicTracks[1] = kit::LoadSound("data/bgm1.wav");
    musicTracks[2] = kit::LoadSound("data/bgm2.wav");
    musicTracks[3] = kit::LoadSound("data/bgm3.wav");
    musicTracks[4] = kit::LoadSound("data/bgm4.wav");
}

void StopIfPlaying(kit::SoundHandle sound) {
    if (kit::SoundState(sound) == 1) {
        kit::StopSound(sound);
    }
}

bool IsSilent(kit::SoundHandle sound) {
    return kit::SoundState(sound) == 0;
}

void PlayShotSound() {
    StopIfPlaying(shotSound);
    kit::PlaySound(shotSound);
}

void PlayBombSound() {
    StopIfPlaying(bombSound);
    kit::PlaySound(bombSound);
}

void PlayExShotSound() {
    // Only a silent effect is started: a failed test counts as playing.
    if (IsSilent(exShotSound)) {
        kit::PlaySound(exShotSound);
    }
}
