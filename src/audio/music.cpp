// music.cpp -- the level music: one track per Level band, the jingle between bands, repeats by
// polling (the kit is never asked to loop) and the stop at game over.
#include "audio/music.h"

#include "audio/music_state.h"
#include "audio/sound_bank.h"
#include "shared/fresh.h"

#include <cstddef>

MusicState musicState;

namespace {

using enum MusicPhase;

MusicPhase& phase = musicState.kept.phase;

// A failed is-playing test counts as playing here, so a missing track is never started and a
// missing jingle holds back every track after the first.
bool MusicAndJingleSilent(int track) {
    return IsSilent(musicTracks[std::size_t(track)]) && IsSilent(quorvSound);
}

// Entering a band: the track below is cut off, and the jingle plays once the state still shows
// the band below.
void EnterBand(int lowerTrack, MusicPhase lowerBand) {
    StopIfPlaying(musicTracks[std::size_t(lowerTrack)]);
    if (phase == lowerBand && IsSilent(quorvSound)) {
        kit::PlaySound(quorvSound);
        phase = Jingle;
    }
}

// After the jingle, and whenever the band's track has ended: start it from the beginning.
void StartBandTrack(int track, MusicPhase band) {
    if (MusicAndJingleSilent(track)) {
        kit::PlaySound(musicTracks[std::size_t(track)]);
        phase = band;
    }
}

} // namespace

void ForgetMusic() {
    MakeFresh(musicState);
}

void ResetMusic() {
    phase = Idle;
}

void UpdateMusic(int level) {
    if (phase == Idle) {
        phase = Band0;
    }
    // Each test reads the phase left by the ones before it.
    if (level >= 100) {
        EnterBand(3, Band3);
    }
    if (level >= 75 && level <= 99) {
        EnterBand(2, Band2);
    }
    if (level >= 50 && level <= 74) {
        EnterBand(1, Band1);
    }
    if (level >= 25 && level <= 49) {
        EnterBand(0, Band0);
    }
    if (level >= 0 && level <= 24) {
        // The first band has no jingle: its track just repeats (the phase stays Band0).
        if (IsSilent(musicTracks[0])) {
            kit::PlaySound(musicTracks[0]);
        }
    }
    if (phase == Band0) {
        return;
    }
    if (level >= 100) {
        StartBandTrack(4, Band4);
    }
    if (level >= 75 && level <= 99) {
        StartBandTrack(3, Band3);
    }
    if (level >= 50 && level <= 74) {
        StartBandTrack(2, Band2);
    }
    if (level >= 25 && level <= 49) {
        StartBandTrack(1, Band1);
    }
}

void StopMusic() {
    phase = Idle;
    // The effects are left alone: only the jingle and the tracks.
    StopIfPlaying(quorvSound);
    for (const kit::SoundHandle track : musicTracks) {
        StopIfPlaying(track);
    }
}
