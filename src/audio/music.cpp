// music.cpp -- the level music: one track per Level band, the jingle between bands, repeats by
// polling (the kit is never asked to loop) and the stop at game over.
#include "audio/music.h"

#include "audio/sound_bank.h"

#include <cstddef>

int musicState = 210;

namespace {

constexpr int MusicIdle = 210;
constexpr int MusicJingle = 1;

// A failed is-playing test counts as playing here, so a missing track is never started and a
// missing jingle holds back every track after the first.
bool MusicAndJingleSilent(int track) {
    return IsSilent(musicTracks[std::size_t(track)]) && IsSilent(quorvSound);
}

// Entering a band: the track below is cut off, and the jingle plays once the state still shows
// the band below.
void EnterBand(int lowerTrack, int lowerBandState) {
    StopIfPlaying(musicTracks[std::size_t(lowerTrack)]);
    if (musicState == lowerBandState && IsSilent(quorvSound)) {
        kit::PlaySound(quorvSound);
        musicState = MusicJingle;
    }
}

// After the jingle, and whenever the band's track has ended: start it from the beginning.
void StartBandTrack(int track, int bandState) {
    if (MusicAndJingleSilent(track)) {
        kit::PlaySound(musicTracks[std::size_t(track)]);
        musicState = bandState;
    }
}

} // namespace

void ResetMusic() {
    musicState = MusicIdle;
}

void UpdateMusic(int level) {
    if (musicState == MusicIdle) {
        musicState = 0;
    } else if (musicState > 10) {
        return;
    }
    // Each test reads the state left by the ones before it.
    if (level >= 100) {
        EnterBand(3, 3);
    }
    if (level >= 75 && level <= 99) {
        EnterBand(2, 4);
    }
    if (level >= 50 && level <= 74) {
        EnterBand(1, 5);
    }
    if (level >= 25 && level <= 49) {
        EnterBand(0, 0);
    }
    if (level >= 0 && level <= 24) {
        // The first band has no jingle: its track just repeats (the state stays 0).
        if (IsSilent(musicTracks[0])) {
            kit::PlaySound(musicTracks[0]);
        }
    }
    if (musicState < 1) {
        return;
    }
    if (level >= 100) {
        StartBandTrack(4, 2);
    }
    if (level >= 75 && level <= 99) {
        StartBandTrack(3, 3);
    }
    if (level >= 50 && level <= 74) {
        StartBandTrack(2, 4);
    }
    if (level >= 25 && level <= 49) {
        StartBandTrack(1, 5);
    }
}

void StopMusic() {
    musicState = MusicIdle;
    // The effects are left alone: only the jingle and the tracks.
    StopIfPlaying(quorvSound);
    for (const kit::SoundHandle track : musicTracks) {
        StopIfPlaying(track);
    }
}
