// Building blocks of the synthesiser: oscillators, envelopes, noise and drum voices.
#pragma once
#include <cstdint>

#include "audio.h"
#include "random.h"

enum class Wave { Pulse, Triangle, Sine, Saw, Noise };

// How one note sounds.
struct Instrument {
    Wave wave = Wave::Pulse;
    double duty = 0.5;          // pulse width, 0..1
    double attack = 0.005;      // seconds
    double decay = 0.08;        // seconds to fall to the sustain level
    double sustain = 0.7;       // level held until the note ends
    double release = 0.06;      // seconds to fade after the note ends
    double vibratoDepth = 0.0;  // semitones
    double vibratoRate = 5.5;   // Hz
    double vibratoDelay = 0.15; // seconds before the vibrato starts
    double detune = 0.0;        // semitones added to every note
    double volume = 1.0;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteFrequency(double midi);

// Adds one note to out, starting at sample start and held for length samples, then released.
// With wrap, samples beyond the end of out are added at its beginning (a seamless loop).
void RenderNote(Samples& out, const Instrument& instrument, double midi, double velocity,
                std::int64_t start, std::int64_t length, bool wrap);

enum class Drum { Kick, Snare, ClosedHat, OpenHat, Crash };

// Adds one drum hit to out at sample start (same wrap rule as RenderNote).
void RenderDrum(Samples& out, Drum drum, double velocity, std::int64_t start, bool wrap,
                std::uint64_t seed);

// One band-limited pulse wave sample at phase (0..1) with phase step dt per sample.
double PulseSample(double phase, double duty, double dt);

// Stepped (4-bit) triangle wave sample at phase (0..1).
double TriangleSample(double phase);

// Band-limited falling sawtooth sample at phase (0..1) with phase step dt per sample.
double SawSample(double phase, double dt);
