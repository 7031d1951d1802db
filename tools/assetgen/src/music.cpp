// The level music and the band-change jingle: a small step sequencer playing note data.
//
// Each track is a loop: every note and drum hit is written modulo the track's length, so the
// tails of the last bar sound over the first, and the game's restart of an ended track is heard
// as one continuous loop. Melodies are 16 steps (sixteenth notes) to the bar; chords drive the
// bass and arpeggio patterns.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "image.h"
#include "synth.h"

namespace {

// Renders the looping tracks and the jingle from text. RenderSong splits each phrase into step
// tokens, turns them into LineEvents and a chord per step, and mixes lead, echo, octave double,
// bass, arpeggio and drums into one buffer before setting its loudness. PatternLine derives bass
// and arpeggio from the chords, and RenderLine turns any list of events into notes. Positions are
// counted in steps from the start of the track and become samples only when rendered, which keeps
// the voices aligned. Malformed note data stops the program through Fail.
constexpr int StepsPerBar = 16;

// Four bars: a chord per bar ("F,G" splits a bar into halves) and the melody, one token per
// step: a note ("A4", "C#5", "Bb4"), "." to hold, "-" for silence. "|" marks bars for reading.
struct Phrase {
    const char* chords;
    const char* lead;
};

// Drum lanes, one character per step: 'x' hit (on the hat lane 'o' is an open hat), '.' none.
struct Groove {
    // Each lane must be exactly 16 characters with no spaces, because RenderGrooveBar indexes it
    // by step.
    const char* kick;
    const char* snare;
    const char* hat;
};

// A form may name the same phrase several times, with the doubling chosen afresh for each entry.
struct FormEntry {
    const Phrase* phrase;
    bool doubled; // the melody also plays an octave lower on a second voice
};

struct Song {
    const char* file;
    double bpm;
    std::vector<FormEntry> form;
    // The lead instrument is also the starting point for the echo and the octave-lower voice in
    // RenderSong.
    Instrument lead, bass, arp;
    const char* bassPattern; // per step: R root, 3 third, 5 fifth, 7 seventh, 8 octave, . -
    const char* arpPattern;  // per step: 1 2 3 4 chord tones upwards, . -
    Groove groove;           // one bar, repeated
    Groove fill;             // the last bar of every eight
    bool crashEveryEight;
    int echoSteps;    // the melody's echo, this many steps late
    double echoLevel; // and this loud
    double rmsDb;     // loudness of the finished track
};

// Splits on spaces, newlines and bar marks; a run of separators gives no empty token. The tokens
// are views into text, which must outlive them.
std::vector<std::string_view> Tokens(const char* text) {
    std::vector<std::string_view> tokens;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(" \n|");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const std::size_t end = rest.find_first_of(" \n|");
        tokens.push_back(rest.substr(0, end));
        // At the end of the text find_first_of gives npos, which is not a valid length for
        // remove_prefix, so the remaining size is used instead.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return tokens;
}

// Reads a letter and an optional # or b, and reports in used how many characters that took, so the
// callers can parse the octave or chord quality that follows.
int PitchClass(std::string_view name, std::size_t& used) {
    static const int natural[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        Fail("bad note name \"" + std::string(name) + "\"");
    }
    int pc = natural[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && name[1] == '#') {
        pc += 1;
        used = 2;
    } else if (name.size() > 1 && name[1] == 'b') {
        // Adding 11 is one semitone down modulo 12 without going negative: "Bb" is 11 + 11 = 22,
        // and 22 % 12 = 10.
        pc += 11;
        used = 2;
    }
    return pc % 12;
}

// MIDI number of a note such as "C#5".
int NoteNumber(std::string_view token) {
    std::size_t used = 0;
    const int pc = PitchClass(token, used);
    // Exactly one octave digit must follow the name, so "C", "C55" and "C9" are all rejected.
    if (used + 1 != token.size() || token[used] < '0' || token[used] > '8') {
        Fail("bad note \"" + std::string(token) + "\"");
    }
    // "A4" gives 12 * 5 + 9 = 69, and "C#5" gives 12 * 6 + 1 = 73.
    return 12 * (token[used] - '0' + 1) + pc;
}

struct Chord {
    int root = 0;                        // pitch class
    // Keep at least three entries: PatternLine reads the second and third without checking, and
    // treats a fourth as the seventh.
    std::vector<int> intervals{0, 4, 7}; // semitones above the root
};

// What follows the root must match one of the listed qualities exactly. "F#m" gives root 6 with
// {0, 3, 7}, and "B7" gives root 11 with {0, 4, 7, 10}.
Chord ParseChord(std::string_view token) {
    std::size_t used = 0;
    Chord chord;
    chord.root = PitchClass(token, used);
    const std::string_view quality = token.substr(used);
    if (quality.empty()) {
        chord.intervals = {0, 4, 7};
    } else if (quality == "m") {
        chord.intervals = {0, 3, 7};
    } else if (quality == "7") {
        chord.intervals = {0, 4, 7, 10};
    } else if (quality == "m7") {
        chord.intervals = {0, 3, 7, 10};
    } else if (quality == "sus4") {
        chord.intervals = {0, 5, 7};
    } else {
        Fail("bad chord \"" + std::string(token) + "\"");
    }
    return chord;
}

// The chord sounding at every step of a phrase.
std::vector<Chord> ChordSteps(const Phrase& phrase) {
    // Four bars of 16 steps give 64 chords, the same number as the melody steps RenderSong
    // demands, so both can be indexed by the same step.
    const std::vector<std::string_view> bars = Tokens(phrase.chords);
    if (bars.size() != 4) {
        Fail(std::string("a phrase needs four chords: \"") + phrase.chords + "\"");
    }
    std::vector<Chord> steps;
    for (std::string_view bar : bars) {
        const std::size_t comma = bar.find(',');
        if (comma == std::string_view::npos) {
            steps.insert(steps.end(), StepsPerBar, ParseChord(bar));
        } else {
            // A split bar gives eight steps to each chord. Anything after the first comma is
            // parsed as a single chord, so a second comma is an error.
            steps.insert(steps.end(), StepsPerBar / 2, ParseChord(bar.substr(0, comma)));
            steps.insert(steps.end(), StepsPerBar / 2, ParseChord(bar.substr(comma + 1)));
        }
    }
    return steps;
}

// A melody line as (step, note or -1 for silence) events; "." tokens extend the last event.
struct LineEvent {
    // Counted from the start of the whole line, not of the bar or phrase. RenderLine needs the
    // events in ascending step order.
    int step;
    int note; // -1: silence
    bool doubled;
};

// Renders a monophonic line: each note lasts until the next event.
void RenderLine(Samples& out, const std::vector<LineEvent>& events, int totalSteps,
                double stepSamples, const Instrument& instrument, double velocity, int transpose,
                bool onlyDoubled, int delaySteps, bool wrap) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const LineEvent& e = events[i];
        // A silence makes no sound itself, but it still ends the note before it, because that note
        // takes its end from this event's step.
        if (e.note < 0 || (onlyDoubled && !e.doubled)) {
            continue;
        }
        // The last note has no successor and is held to the end of the line.
        const int end = i + 1 < events.size() ? events[i + 1].step : totalSteps;
        // Both ends are rounded from the step count rather than by adding up rounded lengths, so
        // errors do not build up and a note stops on the very sample where the next event starts.
        const auto start = std::int64_t(std::llround((e.step + delaySteps) * stepSamples));
        // The delay shifts start and end alike, so an echoed note keeps its length. Near the end
        // of a loop it can pass the last step, which is why echoes need wrap.
        const auto stop = std::int64_t(std::llround((end + delaySteps) * stepSamples));
        RenderNote(out, instrument, e.note + transpose, velocity, start, stop - start, wrap);
    }
}

// Notes of a per-step pattern played against the chords ("R358" bass, "1234" arpeggio).
std::vector<LineEvent> PatternLine(const char* pattern, const std::vector<Chord>& chords,
                                   bool bass) {
    // The one-bar pattern is repeated over all the chords, one chord per step. The pitch is chosen
    // when a note is struck, so a note held with "." across a chord change keeps its old pitch.
    const std::vector<std::string_view> tokens = Tokens(pattern);
    if (tokens.size() != StepsPerBar) {
        Fail(std::string("a pattern needs 16 steps: \"") + pattern + "\"");
    }
    std::vector<LineEvent> events;
    for (int step = 0; step < int(chords.size()); ++step) {
        const std::string_view token = tokens[std::size_t(step % StepsPerBar)];
        if (token == ".") {
            continue;
        }
        if (token == "-") {
            events.push_back({step, -1, false});
            continue;
        }
        const Chord& chord = chords[std::size_t(step)];
        // Folds the root into one octave from a fixed lowest note: 40 to 51 for the bass and 55 to
        // 66 for the arpeggio. Root A (9) gives 45 and 57, root C (0) gives 48 and 60. The + 12
        // keeps the operand of % from going negative.
        const int base = bass ? 40 + (chord.root - 4 + 12) % 12 : 55 + (chord.root - 7 + 12) % 12;
        int interval = 0;
        // The first character alone decides the interval.
        switch (token[0]) {
        case 'R':
        case '1':
            interval = 0;
            break;
        // The second chord tone is the third in most chords, but the fourth in a sus4 chord. For
        // the arpeggio, '3' is replaced after the switch.
        case '3':
        case '2':
            interval = chord.intervals[1];
            break;
        case '5':
            interval = chord.intervals[2];
            break;
        case '7':
            // A chord without a seventh plays the octave instead.
            interval = chord.intervals.size() > 3 ? chord.intervals[3] : 12;
            break;
        case '8':
        case '4':
            interval = 12;
            break;
        default:
            Fail("bad pattern step \"" + std::string(token) + "\"");
        }
        // The digits mean intervals for the bass but positions in the chord for the arpeggio. Over
        // Am, '3' is 45 + 3 = 48 in the bass and 57 + 7 = 64 in the arpeggio.
        if (!bass && token[0] == '3') {
            interval = chord.intervals[2]; // arpeggio: 1 root, 2 third, 3 fifth, 4 octave
        }
        events.push_back({step, base + interval, false});
    }
    return events;
}

void RenderGrooveBar(Samples& out, const Groove& groove, int bar, double stepSamples,
                     std::uint64_t seed) {
    // The order matters: the lane index selects the drum below and is part of each hit's seed.
    const char* lanes[] = {groove.kick, groove.snare, groove.hat};
    for (int lane = 0; lane < 3; ++lane) {
        // Checked before indexing, so a short lane cannot be read past its end.
        if (std::strlen(lanes[lane]) != StepsPerBar) {
            Fail(std::string("a drum lane needs 16 steps: \"") + lanes[lane] + "\"");
        }
        for (int step = 0; step < StepsPerBar; ++step) {
            const char c = lanes[lane][step];
            if (c == '.') {
                continue;
            }
            const auto start = std::int64_t(std::llround((bar * StepsPerBar + step) * stepSamples));
            // Step and lane add at most 15 * 4 + 2 = 62, less than the 64 between bars, so no two
            // hits of a song share a seed. Bar 1, step 4, snare gives 64 + 16 + 1 = 81.
            const std::uint64_t hitSeed = seed + std::uint64_t(bar * 64 + step * 4 + lane);
            if (lane == 0) {
                RenderDrum(out, Drum::Kick, 0.95, start, true, hitSeed);
            } else if (lane == 1) {
                RenderDrum(out, Drum::Snare, 0.7, start, true, hitSeed);
            } else {
                // Hats on the four beats, steps 0, 4, 8 and 12, are struck harder than those
                // between.
                const double accent = step % 4 == 0 ? 0.42 : 0.3;
                RenderDrum(out, c == 'o' ? Drum::OpenHat : Drum::ClosedHat, accent, start, true,
                           hitSeed);
            }
        }
    }
}

// Lays out the whole form first and renders afterwards, because the buffer length and the end of
// the last note depend on the total number of steps.
Samples RenderSong(const Song& song, std::uint64_t seed) {
    // A minute divided by bpm is one beat, and a quarter of that is a step: 0.1 s at 150 bpm. The
    // value stays fractional and is rounded only where a position is needed.
    const double stepSamples = SampleRate * 60.0 / song.bpm / 4.0;
    std::vector<LineEvent> lead;
    std::vector<Chord> chords;
    // Runs on through all the phrases, so a note held at the end of one phrase lasts until the
    // first event of the next.
    int step = 0;
    for (const FormEntry& entry : song.form) {
        const std::vector<std::string_view> tokens = Tokens(entry.phrase->lead);
        // A missing token would shift all later phrases against their chords and drums, so a wrong
        // count is fatal.
        if (tokens.size() != 4 * StepsPerBar) {
            Fail("a phrase needs 64 melody steps, found " + std::to_string(tokens.size()) + ": \"" +
                 entry.phrase->lead + "\"");
        }
        for (std::string_view token : tokens) {
            if (token == "-") {
                lead.push_back({step, -1, entry.doubled});
            } else if (token != ".") {
                lead.push_back({step, NoteNumber(token), entry.doubled});
            }
            // Holds and silences take up a step as well, so this runs for each token.
            ++step;
        }
        const std::vector<Chord> phraseChords = ChordSteps(*entry.phrase);
        chords.insert(chords.end(), phraseChords.begin(), phraseChords.end());
    }
    const int totalSteps = step;
    // The length is rounded once from the total, not per step. Eight phrases make 512 steps, about
    // 68.6 s at 112 bpm.
    Samples out(std::size_t(std::llround(totalSteps * stepSamples)), 0.0f);

    RenderLine(out, lead, totalSteps, stepSamples, song.lead, 0.5, 0, false, 0, true);
    // The echo is a second pass over the same events, later and quieter and without vibrato. At
    // level 0.3 its velocity is 0.5 * 0.3 = 0.15.
    Instrument echo = song.lead;
    echo.vibratoDepth = 0.0;
    RenderLine(out, lead, totalSteps, stepSamples, echo, 0.5 * song.echoLevel, 0, false,
               song.echoSteps, true);
    Instrument low = song.lead;
    low.duty = 0.5;
    low.detune = 0.06;
    // Twelve semitones down, and limited to events from doubled form entries; a song without any
    // gets nothing from this pass.
    RenderLine(out, lead, totalSteps, stepSamples, low, 0.3, -12, true, 0, true);
    RenderLine(out, PatternLine(song.bassPattern, chords, true), totalSteps, stepSamples, song.bass,
               0.6, 0, false, 0, true);
    RenderLine(out, PatternLine(song.arpPattern, chords, false), totalSteps, stepSamples, song.arp,
               0.16, 0, false, 0, true);

    const int bars = totalSteps / StepsPerBar;
    for (int bar = 0; bar < bars; ++bar) {
        // In a 32-bar form the fill falls on bars 7, 15, 23 and 31, counted from 0, and the crash
        // below on bars 0, 8, 16 and 24, right after a fill.
        RenderGrooveBar(out, bar % 8 == 7 ? song.fill : song.groove, bar, stepSamples, seed);
        if (song.crashEveryEight && bar % 8 == 0) {
            RenderDrum(out, Drum::Crash, 0.5,
                       std::int64_t(std::llround(bar * StepsPerBar * stepSamples)), true,
                       seed + 7 + std::uint64_t(bar));
        }
    }
    // Done last, since each voice mixed in changes the loudness being set.
    NormaliseRms(out, song.rmsDb, -3.0);
    return out;
}

// Also voices the jingle, so a change to these values alters both it and the songs.
Instrument Lead(double duty, double vibrato) {
    Instrument in;
    in.wave = Wave::Pulse;
    in.duty = duty;
    in.attack = 0.004;
    in.decay = 0.12;
    in.sustain = 0.62;
    in.release = 0.07;
    in.vibratoDepth = vibrato;
    in.vibratoDelay = 0.18;
    return in;
}

Instrument Bass(Wave wave, double duty) {
    Instrument in;
    in.wave = wave;
    in.duty = duty;
    in.attack = 0.003;
    in.decay = 0.1;
    in.sustain = 0.8;
    in.release = 0.04;
    return in;
}

// Shorter decay and lower sustain than Lead, so the quick chord notes stay short and leave room
// for the melody.
Instrument Arp(double duty) {
    Instrument in;
    in.wave = Wave::Pulse;
    in.duty = duty;
    in.attack = 0.002;
    in.decay = 0.06;
    in.sustain = 0.35;
    in.release = 0.03;
    return in;
}

// clang-format off
// Track 0, Levels 0-24: A minor, easy going.
const Phrase song0A1 = {"Am F C G",
    "E5 . D5 E5 A5 . . . G5 . E5 . D5 . C5 . |"
    "C5 . . . A4 . . . C5 . D5 . C5 . A4 . |"
    "G4 . C5 . E5 . G5 . F5 . E5 . D5 . C5 . |"
    "D5 . . . . . . . B4 . . . G4 . . ."};
// Ends on E major, whose G#4 pulls back to A minor. It also closes the form, so it prepares the
// jump from the end of the loop to its start.
const Phrase song0A2 = {"Am F G E",
    "E5 . D5 E5 A5 . . . G5 . E5 . D5 . C5 . |"
    "C5 . . . A4 . C5 . F5 . E5 . D5 . C5 . |"
    "B4 . . . D5 . . . G5 . . . F5 . D5 . |"
    "E5 . . . . . . . G#4 . . . B4 . . ."};
// Closes on the home chord: A4 is held for 12 steps, and the "-" then silences the last four.
const Phrase song0A3 = {"Am F G Am",
    "E5 . D5 E5 A5 . . . G5 . E5 . D5 . C5 . |"
    "C5 . . . A4 . C5 . F5 . E5 . D5 . C5 . |"
    "B4 . D5 . G5 . F5 . E5 . D5 . B4 . G4 . |"
    "A4 . . . . . . . . . . . - . . ."};
const Phrase song0B1 = {"F G Em Am",
    "A5 . . . . . G5 . F5 . . . E5 . F5 . |"
    "G5 . . . . . F5 . E5 . . . D5 . E5 . |"
    "E5 . . . . . D5 . B4 . . . G4 . B4 . |"
    "C5 . . . B4 . . . A4 . . . - . . ."};
const Phrase song0B2 = {"F G Am E",
    "A5 . . . . . G5 . F5 . . . E5 . F5 . |"
    "G5 . . . . . A5 . B5 . . . D6 . . . |"
    "C6 . . . B5 . A5 . E5 . . . A5 . . . |"
    "G#5 . . . . . . . B5 . . . E5 . . ."};

// Track 1, Levels 25-49: D minor, syncopated.
const Phrase song1A1 = {"Dm Bb C Dm",
    "A4 . D5 . . F5 . A5 . . G5 . F5 . E5 . |"
    "F5 . . D5 . . Bb4 . . . . . D5 . F5 . |"
    "E5 . . C5 . . G4 . . . C5 . E5 . G5 . |"
    "F5 . . . E5 . D5 . . . . . - . . ."};
// The closing A major with its C#5 leads to D minor, both inside the form and where the loop
// restarts.
const Phrase song1A2 = {"Dm Bb Gm A",
    "A4 . D5 . . F5 . A5 . . G5 . F5 . E5 . |"
    "F5 . . D5 . . Bb4 . . . C5 . D5 . F5 . |"
    "G5 . . F5 . . D5 . . . Bb4 . D5 . G5 . |"
    "A5 . . . . . . . E5 . C#5 . A4 . . ."};
const Phrase song1A3 = {"Dm Bb C Dm",
    "A4 . D5 . . F5 . A5 . . G5 . F5 . E5 . |"
    "F5 . . D5 . . Bb4 . . . C5 . D5 . F5 . |"
    "E5 . . G5 . . C6 . . . Bb5 . A5 . G5 . |"
    "A5 . . . . . . . D5 . . . - . . ."};
const Phrase song1B1 = {"Bb C Am Dm",
    "D6 . . . . . C6 . Bb5 . . . A5 . Bb5 . |"
    "C6 . . . . . Bb5 . A5 . . . G5 . A5 . |"
    "A5 . . . G5 . E5 . . . C5 . E5 . A5 . |"
    "F5 . . . . . . . D5 . . . . . . ."};
const Phrase song1B2 = {"Gm C F A",
    "Bb5 . . . A5 . G5 . . . D5 . G5 . Bb5 . |"
    "C6 . . . Bb5 . G5 . . . E5 . G5 . C6 . |"
    "A5 . . . . . F5 . C6 . . . A5 . F5 . |"
    "E5 . . . . . . . C#5 . . . E5 . . ."};

// Track 2, Levels 50-74: E minor, soaring arpeggios.
const Phrase song2A1 = {"Em C G D",
    "B4 . E5 . G5 . B5 . A5 . G5 . F#5 . G5 . |"
    "E5 . . . . . . . G5 . E5 . C5 . E5 . |"
    "D5 . G5 . B5 . D6 . C6 . B5 . A5 . B5 . |"
    "A5 . . . . . . . F#5 . . . D5 . . ."};
// B7 is one of the few chords here with a fourth tone, and its D#5 leads back to E minor.
const Phrase song2A2 = {"Em C D B7",
    "B4 . E5 . G5 . B5 . A5 . G5 . F#5 . G5 . |"
    "E5 . . . G5 . E5 . C5 . . . E5 . G5 . |"
    "F#5 . . . A5 . F#5 . D5 . . . F#5 . A5 . |"
    "B5 . . . . . A5 . . . F#5 . . . D#5 ."};
const Phrase song2A3 = {"Em C D Em",
    "B4 . E5 . G5 . B5 . A5 . G5 . F#5 . G5 . |"
    "E5 . . . G5 . E5 . C5 . . . E5 . G5 . |"
    "F#5 . . . A5 . D6 . . . C6 . B5 . A5 . |"
    "G5 . . . . . F#5 . E5 . . . . . . ."};
const Phrase song2B1 = {"Am D G Em",
    "C6 . . . B5 . A5 . . . E5 . A5 . C6 . |"
    "D6 . . . C6 . A5 . . . F#5 . A5 . D6 . |"
    "B5 . . . . . A5 . G5 . . . D5 . G5 . |"
    "E5 . . . . . . . - . B4 . E5 . G5 ."};
const Phrase song2B2 = {"Am B7 Em B7",
    "A5 . . . C6 . . . E6 . . . D6 . C6 . |"
    "B5 . . . A5 . F#5 . D#5 . F#5 . A5 . B5 . |"
    "G5 . . . E5 . . . B4 . . . E5 . G5 . |"
    "F#5 . . . . . . . D#5 . . . B4 . . ."};

// Track 3, Levels 75-99: C minor, urgent.
const Phrase song3A1 = {"Cm Ab Bb G",
    "G4 . C5 . Eb5 . G5 . . . F5 . Eb5 . D5 . |"
    "Eb5 . . . C5 . . . Ab4 . C5 . Eb5 . Ab5 . |"
    "G5 . . . F5 . D5 . Bb4 . D5 . F5 . Bb5 . |"
    "B5 . . . . . G5 . D5 . . . B4 . D5 ."};
const Phrase song3A2 = {"Cm Ab G Cm",
    "G4 . C5 . Eb5 . G5 . . . F5 . Eb5 . D5 . |"
    "Eb5 . . . C5 . Eb5 . Ab5 . G5 . F5 . Eb5 . |"
    "D5 . . . B4 . D5 . G5 . F5 . D5 . B4 . |"
    "C5 . . . . . . . - . . . G4 . . ."};
const Phrase song3B1 = {"Fm Bb Eb Ab",
    "Ab5 . . . G5 . F5 . C5 . . . F5 . Ab5 . |"
    "Bb5 . . . Ab5 . F5 . D5 . . . F5 . Bb5 . |"
    "G5 . . . . . Eb5 . Bb4 . Eb5 . G5 . Bb5 . |"
    "C6 . . . Bb5 . Ab5 . . . Eb5 . . . C5 ."};
// Last in the form, ending on G so that the loop falls back to C minor.
const Phrase song3B2 = {"Fm G Cm G",
    "F5 . Ab5 . C6 . . . Bb5 . Ab5 . G5 . F5 . |"
    "G5 . . . D5 . G5 . B5 . . . D6 . . . |"
    "Eb6 . . . D6 . C6 . G5 . . . Eb5 . C5 . |"
    "D5 . . . . . . . B4 . . . G4 . . ."};

// Track 4, Levels 100 and up: F sharp minor, flat out.
const Phrase song4A1 = {"F#m D E C#",
    "C#5 . F#5 . A5 . . . G#5 . F#5 . E5 . F#5 . |"
    "A5 . . . F#5 . . . D5 . F#5 . A5 . D6 . |"
    "B5 . . . G#5 . E5 . . . B4 . E5 . G#5 . |"
    "G#5 . . . F5 . C#5 . . . G#4 . . . . ."};
const Phrase song4A2 = {"F#m D E F#m",
    "C#5 . F#5 . A5 . . . G#5 . F#5 . E5 . F#5 . |"
    "A5 . . . F#5 . A5 . D6 . C#6 . B5 . A5 . |"
    "G#5 . . . E5 . G#5 . B5 . A5 . G#5 . E5 . |"
    "F#5 . . . . . . . - . . . C#5 . . ."};
const Phrase song4B1 = {"Bm E A F#m",
    "D6 . . . C#6 . B5 . F#5 . . . B5 . D6 . |"
    "E6 . . . D6 . B5 . G#5 . . . B5 . E6 . |"
    "C#6 . . . . . B5 . A5 . . . E5 . A5 . |"
    "F#5 . . . . . . . C#5 . F#5 . A5 . C#6 ."};
// Two bars of C# close the form and lead back to the opening F#m.
const Phrase song4B2 = {"D E C# C#",
    "D6 . . . C#6 . A5 . F#5 . A5 . D6 . F#6 . |"
    "E6 . . . . . D6 . B5 . . . G#5 . B5 . |"
    "C#6 . . . G#5 . F5 . C#5 . F5 . G#5 . C#6 . |"
    "C#6 . . . . . . . . . . . G#5 . F5 ."};

// clang-format on

std::vector<Song> Songs() {
    std::vector<Song> songs;

    Song s0;
    s0.file = "bgm0.wav";
    s0.bpm = 112;
    // Eight phrases of four bars make 32 bars, a multiple of eight, so the cycle of fills comes
    // out even when the track loops. The pointers refer to the constants above, which outlive the
    // songs.
    s0.form = {{&song0A1, false}, {&song0A2, false}, {&song0A1, false}, {&song0A3, false},
               {&song0B1, false}, {&song0B2, false}, {&song0A1, false}, {&song0A2, false}};
    s0.lead = Lead(0.5, 0.18);
    s0.bass = Bass(Wave::Triangle, 0.5);
    s0.arp = Arp(0.25);
    // Each bass and arpeggio pattern begins with the root, so a chord change at a bar line is
    // struck at once.
    s0.bassPattern = "R . . . . . R . 5 . . . 8 . 5 .";
    s0.arpPattern = "1 . 2 . 3 . 2 . 1 . 2 . 3 . 4 .";
    s0.groove = {"x.......x.......", "....x.......x...", "..x...x...x...x."};
    s0.fill = {"x.......x.x.....", "....x.......x.xx", "..x...x...x....."};
    s0.crashEveryEight = false;
    s0.echoSteps = 3;
    s0.echoLevel = 0.3;
    // The targets rise by 1 dB per track, from -25 here to -21 for the last.
    s0.rmsDb = -25.0;
    songs.push_back(s0);

    Song s1;
    s1.file = "bgm1.wav";
    s1.bpm = 124;
    s1.form = {{&song1A1, false}, {&song1A2, false}, {&song1A1, false}, {&song1A3, false},
               {&song1B1, false}, {&song1B2, false}, {&song1A1, true},  {&song1A2, true}};
    s1.lead = Lead(0.25, 0.2);
    s1.bass = Bass(Wave::Triangle, 0.5);
    s1.arp = Arp(0.25);
    s1.bassPattern = "R . . R . . 5 . R . . R . . 8 .";
    s1.arpPattern = "1 2 3 . 1 2 3 . 1 2 3 . 2 3 4 .";
    s1.groove = {"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x."};
    // The hats stop after the open one on step 12, leaving the end of the bar to the extra snare
    // hits.
    s1.fill = {"x.....x...x.....", "....x.......x.xx", "x.x.x.x.x.x.o..."};
    s1.crashEveryEight = false;
    s1.echoSteps = 3;
    s1.echoLevel = 0.35;
    s1.rmsDb = -24.0;
    songs.push_back(s1);

    Song s2;
    s2.file = "bgm2.wav";
    s2.bpm = 136;
    s2.form = {{&song2A1, false}, {&song2A2, false}, {&song2A1, false}, {&song2A3, false},
               {&song2B1, true},  {&song2B2, true},  {&song2A1, false}, {&song2A2, true}};
    s2.lead = Lead(0.25, 0.22);
    s2.bass = Bass(Wave::Triangle, 0.5);
    s2.arp = Arp(0.125);
    s2.bassPattern = "R . 8 . R . 8 . R . 8 . 5 . 8 .";
    s2.arpPattern = "1 2 3 4 1 2 3 4 1 2 3 4 3 2 1 2";
    s2.groove = {"x.......x.x.....", "....x.......x...", "x.xxx.xxx.xxx.xo"};
    s2.fill = {"x.......x.x.x.x.", "....x.....x.xxxx", "x.xxx.xxx.x....."};
    s2.crashEveryEight = true;
    s2.echoSteps = 3;
    s2.echoLevel = 0.35;
    s2.rmsDb = -23.0;
    songs.push_back(s2);

    Song s3;
    s3.file = "bgm3.wav";
    s3.bpm = 150;
    s3.form = {{&song3A1, false}, {&song3A2, false}, {&song3A1, true}, {&song3A2, true},
               {&song3B1, false}, {&song3B2, false}, {&song3B1, true}, {&song3B2, true}};
    s3.lead = Lead(0.125, 0.22);
    s3.bass = Bass(Wave::Pulse, 0.5);
    // Set after the call because Bass does not touch the volume.
    s3.bass.volume = 0.55;
    s3.arp = Arp(0.125);
    s3.bassPattern = "R R 8 R R R 8 R R R 8 R 5 5 8 5";
    s3.arpPattern = "1 2 3 4 3 2 1 2 3 4 3 2 1 2 3 4";
    s3.groove = {"x...x...x...x.x.", "....x.......x...", "xxxoxxxoxxxoxxxo"};
    s3.fill = {"x...x...x...x...", "....x...x.x.xxxx", "xxxoxxxoxxx....."};
    s3.crashEveryEight = true;
    // Two steps at 150 bpm put the echo 0.2 s behind the melody.
    s3.echoSteps = 2;
    s3.echoLevel = 0.4;
    s3.rmsDb = -22.0;
    songs.push_back(s3);

    Song s4;
    s4.file = "bgm4.wav";
    s4.bpm = 164;
    s4.form = {{&song4A1, false}, {&song4A2, false}, {&song4A1, true}, {&song4A2, true},
               {&song4B1, true},  {&song4B2, true},  {&song4B1, true}, {&song4B2, true}};
    s4.lead = Lead(0.25, 0.25);
    s4.bass = Bass(Wave::Pulse, 0.25);
    s4.bass.volume = 0.5;
    s4.arp = Arp(0.125);
    // All chords of this song are triads, so the 7 sounds as the octave.
    s4.bassPattern = "R 8 R 8 R 8 R 8 R 8 R 8 5 8 7 8";
    s4.arpPattern = "1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4";
    s4.groove = {"x...x...x...x...", "....x.......x..x", "xxxxxxxxxxxxxxxo"};
    s4.fill = {"x...x...x...x.x.", "....x..xx.x.xxxx", "xxxxxxxxxxx....."};
    s4.crashEveryEight = true;
    s4.echoSteps = 3;
    s4.echoLevel = 0.4;
    s4.rmsDb = -21.0;
    songs.push_back(s4);
    return songs;
}

// The jingle between bands: a rising fanfare that lands on a bright held chord.
Samples MakeJingle() {
    const double bpm = 150.0;
    const double stepSamples = SampleRate * 60.0 / bpm / 4.0;
    const int steps = 20;
    // One step more than the lines need, 2.1 s in all. The jingle is rendered with wrap off, so
    // the last notes need this room to ring out.
    Samples out(std::size_t(std::llround((steps + 1) * stepSamples)), 0.0f);
    const char* lead = "G4 C5 E5 G5 C6 . . . A5 . B5 . C6 . . . . . . .";
    const char* harmony = "E4 G4 C5 E5 G5 . . . F5 . G5 . E5 . . . . . . .";
    const char* bass = "C3 . . . C3 . . . F2 . G2 . C3 . . . . . . .";
    Instrument brass = Lead(0.25, 0.3);
    brass.vibratoDelay = 0.1;
    Instrument soft = Lead(0.5, 0.0);
    // Turns one line of text into events and insists on the full 20 steps, so the three voices
    // stay together.
    auto line = [&](const char* text) {
        std::vector<LineEvent> events;
        int step = 0;
        for (std::string_view token : Tokens(text)) {
            if (token != ".") {
                events.push_back({step, token == "-" ? -1 : NoteNumber(token), false});
            }
            ++step;
        }
        if (step != steps) {
            Fail("the jingle's lines need 20 steps");
        }
        return events;
    };
    RenderLine(out, line(lead), steps, stepSamples, brass, 0.5, 0, false, 0, false);
    RenderLine(out, line(harmony), steps, stepSamples, soft, 0.3, 0, false, 0, false);
    RenderLine(out, line(bass), steps, stepSamples, Bass(Wave::Triangle, 0.5), 0.6, 0, false, 0,
               false);
    // Four snare hits grow from 0.35 to 0.65 under the rising notes and lead to the kick and crash
    // on step 4, where the melody reaches C6.
    for (int step = 0; step < 4; ++step) {
        RenderDrum(out, Drum::Snare, 0.35 + 0.1 * step,
                   std::int64_t(std::llround(step * stepSamples)), false,
                   500 + std::uint64_t(step));
    }
    RenderDrum(out, Drum::Kick, 1.0, std::int64_t(std::llround(4 * stepSamples)), false, 510);
    RenderDrum(out, Drum::Crash, 0.6, std::int64_t(std::llround(4 * stepSamples)), false, 511);
    // Step 12 is where the final chord lands.
    RenderDrum(out, Drum::Kick, 1.0, std::int64_t(std::llround(12 * stepSamples)), false, 512);
    // Fade the held chord out over the last second.
    const std::size_t fadeStart = out.size() - std::size_t(SampleRate);
    for (std::size_t i = fadeStart; i < out.size(); ++i) {
        // The gain falls in a straight line from 1 to almost 0 at the last sample. The jingle must
        // last at least a second, or the unsigned subtraction for fadeStart would wrap round.
        out[i] = float(out[i] * double(out.size() - i) / double(out.size() - fadeStart));
    }
    // Comes after the fade, which itself lowers the loudness.
    NormaliseRms(out, -20.0, -3.0);
    return out;
}

} // namespace

// The jingle comes first, then the songs in the order of Songs.
std::vector<NamedSound> MakeMusic() {
    std::vector<NamedSound> sounds;
    sounds.push_back({"quorv.wav", MakeJingle()});
    std::uint64_t seed = 900;
    for (const Song& song : Songs()) {
        sounds.push_back({song.file, RenderSong(song, seed)});
        // Each seed depends on the song's place in the list, so inserting a track changes the drum
        // seeds of those after it.
        seed += 1000;
    }
    return sounds;
}
