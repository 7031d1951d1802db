// The music sequencer: note data in, samples out. The songs themselves live in songs.cpp.
//
// Melodies are 16 steps (sixteenth notes) to the bar, written one token per step: a note ("A4",
// "C#5", "Bb4"), "." to hold, "-" for silence; "|" marks bars for reading. A phrase is four bars
// with a chord per bar ("F,G" splits a bar into halves). The chords drive the bass and arpeggio
// patterns of the section a phrase is played in, so the same melody can be played over another
// accompaniment, or over almost none in a breakdown.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "synth.h"

constexpr int StepsPerBar = 16;

struct Phrase {
    const char* chords;
    const char* lead;
};

// Drum lanes, one character per step: 'x' hit (on the hat lane 'o' is an open hat), '.' none.
struct Groove {
    const char* kick;
    const char* snare;
    const char* hat;
};

// The accompaniment and the loudness of one part of a song.
struct Section {
    const char* bassPattern; // per step: R root, 3 third, 5 fifth, 7 seventh, 8 octave, . -
    const char* arpPattern;  // per step: 1 2 3 4 chord tones upwards, . -
    Groove groove;           // one bar, repeated
    Groove fill;             // instead of the groove in the last bar of every eight
    double lead = 1.0;       // levels of the melody, bass, arpeggio and drums
    double bass = 1.0;
    double arp = 1.0;
    double drums = 1.0;
    bool crash = false; // a cymbal where every eight bars begin, and where the section begins
};

struct FormEntry {
    const Phrase* phrase;
    const Section* section;
    bool doubled; // the melody also plays an octave lower on a second voice
};

struct Song {
    const char* file;
    double bpm;
    std::vector<FormEntry> form;
    Instrument lead, bass, arp;
    double leadUnison = 0.0; // semitones between two detuned lead voices; 0 for one voice
    int echoSteps;           // the melody's echo, this many steps late
    double echoLevel;        // and this loud
    double rmsDb;            // loudness of the finished track
};

// The words of a note text, without bar marks.
std::vector<std::string_view> Tokens(const char* text);

// MIDI number of a note such as "C#5"; stops the generator on a bad note.
int NoteNumber(std::string_view token);

// One event of a monophonic line: a note (or silence, -1) from this step to the next event.
struct LineEvent {
    int step;
    int note;
    bool doubled;
    double velocity = 1.0;
};

// How RenderLine plays a line.
struct LineOptions {
    Instrument instrument;
    double velocity = 1.0;
    int transpose = 0;        // semitones
    bool onlyDoubled = false; // only the events marked doubled
    int delaySteps = 0;
    bool wrap = true; // notes that ring past the end sound at the beginning
};

// Adds a line to out: each note lasts until the next event, the last one to totalSteps.
void RenderLine(Samples& out, const std::vector<LineEvent>& events, int totalSteps,
                double stepSamples, const LineOptions& options);

// Instruments the songs start from.
Instrument Lead(double duty, double vibrato);
Instrument Bass(Wave wave, double duty);
Instrument Arp(double duty);

// The whole song, levelled to its RMS and faded in and out over a few milliseconds.
Samples RenderSong(const Song& song, std::uint64_t seed);
