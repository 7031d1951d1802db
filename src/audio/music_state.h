// src/audio/music_state.h: the level music's state. Only music.cpp and the tests' seams
// (tests/seams) include this header; every other module goes through music.h.
#pragma once

// Where the music is: idle, a band's track (band 0 below Level 25, then one band per 25 Levels up
// to band 4 from Level 100), or the jingle between two bands.
enum class MusicPhase { Idle, Band0, Jingle, Band1, Band2, Band3, Band4 };

struct MusicState {
    // What outlives a reset: no game reset touches the music. Start-up (ResetMusic) and every
    // Frame of the dead phase (StopMusic) make it idle; the next play Frame starts band 0.
    struct Kept {
        MusicPhase phase = MusicPhase::Idle;
    };

    Kept kept;
};

extern MusicState musicState; // defined in music.cpp
