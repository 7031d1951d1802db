// sound_bank.cpp -- the sound handles and how each effect is played.
#include "audio/sound_bank.h"

#include "data/data_files.h"

// Keeps the handles of the loaded sounds and the rules for starting and stopping them. Each handle
// is -1 until LoadSounds fills it, so that must run before anything plays. The effects restart or
// wait according to the kit's playing state, and the music code polls the same two helpers.
kit::SoundHandle shotSound = -1;
kit::SoundHandle bombSound = -1;
kit::SoundHandle exShotSound = -1;
kit::SoundHandle quorvSound = -1;
std::array<kit::SoundHandle, 5> musicTracks = {-1, -1, -1, -1, -1};

void LoadSounds() {
    shotSound = kit::LoadSound(data_files::ShotSound);
    bombSound = kit::LoadSound(data_files::BombSound);
    exShotSound = kit::LoadSound(data_files::ExShotSound);
    quorvSound = kit::LoadSound(data_files::JingleSound);
    // The slot is the Level band: UpdateMusic starts slot 3 for Levels 75 to 99, so the order
    // matters.
    musicTracks[0] = kit::LoadSound(data_files::MusicTracks[0]);
    musicTracks[1] = kit::LoadSound(data_files::MusicTracks[1]);
    musicTracks[2] = kit::LoadSound(data_files::MusicTracks[2]);
    musicTracks[3] = kit::LoadSound(data_files::MusicTracks[3]);
    musicTracks[4] = kit::LoadSound(data_files::MusicTracks[4]);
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
