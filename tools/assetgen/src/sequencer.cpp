// The music sequencer: parses note data and renders lines, patterns and drums into samples.
#include "sequencer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "image.h"

// Turns text note data into samples in two stages: text is split into tokens and read as events
// numbered by step, then each list of events is rendered into one shared buffer. RenderSong drives
// both stages, and its lead, bass and arpeggio lists all count steps from the start of the song. A
// note has no stored length and lasts until the next event in its list, so lists must stay in step
// order. Malformed text goes to Fail, and levelling comes after every voice and drum is in the
// buffer.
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
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return tokens;
}

namespace {

// Gives 0 to 11 with C as 0, and reports in `used` how many characters the name took, so the
// caller can read the octave or chord quality that follows.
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
        // A flat adds 11 instead of taking 1 away, so the sum is never negative before the modulo:
        // Bb is 11 + 11 = 22, which gives 10.
        pc += 11;
        used = 2;
    }
    return pc % 12;
}

} // namespace

// MIDI number of a note such as "C#5".
int NoteNumber(std::string_view token) {
    std::size_t used = 0;
    const int pc = PitchClass(token, used);
    // Exactly one octave digit must follow the name. The length test comes first, so `token[used]`
    // is read only when it exists.
    if (used + 1 != token.size() || token[used] < '0' || token[used] > '8') {
        Fail("bad note \"" + std::string(token) + "\"");
    }
    // C#5 has pitch class 1, so it gives 12 * (5 + 1) + 1 = 73.
    return 12 * (token[used] - '0' + 1) + pc;
}

namespace {

// Every quality ParseChord accepts fills at least three intervals, and AddPattern indexes the
// first three without checking. Only the sevenths have a fourth.
struct Chord {
    int root = 0;                        // pitch class
    std::vector<int> intervals{0, 4, 7}; // semitones above the root
};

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
    const std::vector<std::string_view> bars = Tokens(phrase.chords);
    if (bars.size() != 4) {
        Fail(std::string("a phrase needs four chords: \"") + phrase.chords + "\"");
    }
    std::vector<Chord> steps;
    for (std::string_view bar : bars) {
        // A comma does not separate tokens, so "C,G" arrives as one bar and gives each chord half
        // of it. A second comma would end up in the chord quality and be rejected.
        const std::size_t comma = bar.find(',');
        if (comma == std::string_view::npos) {
            steps.insert(steps.end(), StepsPerBar, ParseChord(bar));
        } else {
            steps.insert(steps.end(), StepsPerBar / 2, ParseChord(bar.substr(0, comma)));
            steps.insert(steps.end(), StepsPerBar / 2, ParseChord(bar.substr(comma + 1)));
        }
    }
    return steps;
}

// Adds the notes of a per-step pattern ("R358" bass, "1234" arpeggio) played against a phrase's
// chords, from step `first` on.
void AddPattern(std::vector<LineEvent>& events, const char* pattern,
                const std::vector<Chord>& chords, int first, bool bass, double velocity) {
    const std::vector<std::string_view> tokens = Tokens(pattern);
    if (tokens.size() != StepsPerBar) {
        Fail(std::string("a pattern needs 16 steps: \"") + pattern + "\"");
    }
    for (int step = 0; step < int(chords.size()); ++step) {
        const std::string_view token = tokens[std::size_t(step % StepsPerBar)];
        // A "." adds no event, so the note before it keeps sounding. A "-" adds an event with note
        // -1, which ends that note and starts nothing.
        if (token == ".") {
            continue;
        }
        if (token == "-") {
            events.push_back({first + step, -1, false, velocity});
            continue;
        }
        const Chord& chord = chords[std::size_t(step)];
        // Folds the root into one fixed octave, 40 to 51 for the bass and 55 to 66 for the
        // arpeggio, so chord changes never leap far. Root C gives 48 and 60. Adding 12 keeps the
        // remainder from going negative.
        const int base = bass ? 40 + (chord.root - 4 + 12) % 12 : 55 + (chord.root - 7 + 12) % 12;
        int interval = 0;
        switch (token[0]) {
        case 'R':
        case '1':
            interval = 0;
            break;
        case '3':
        case '2':
            interval = chord.intervals[1];
            break;
        case '5':
            interval = chord.intervals[2];
            break;
        case '7':
            // A triad has no seventh, so the step plays the octave instead.
            interval = chord.intervals.size() > 3 ? chord.intervals[3] : 12;
            break;
        case '8':
        case '4':
            interval = 12;
            break;
        default:
            Fail("bad pattern step \"" + std::string(token) + "\"");
        }
        // The switch has already read '3' as the bass does, as the chord's third. Over a major
        // chord this changes 4 semitones to 7.
        if (!bass && token[0] == '3') {
            interval = chord.intervals[2]; // arpeggio: 1 root, 2 third, 3 fifth, 4 octave
        }
        events.push_back({first + step, base + interval, false, velocity});
    }
}

void RenderGrooveBar(Samples& out, const Groove& groove, int bar, double stepSamples,
                     std::uint64_t seed, double level) {
    const char* lanes[] = {groove.kick, groove.snare, groove.hat};
    for (int lane = 0; lane < 3; ++lane) {
        if (std::strlen(lanes[lane]) != StepsPerBar) {
            Fail(std::string("a drum lane needs 16 steps: \"") + lanes[lane] + "\"");
        }
        for (int step = 0; step < StepsPerBar; ++step) {
            const char c = lanes[lane][step];
            if (c == '.') {
                continue;
            }
            // Counted from the start of the song and rounded once, so a fractional step length
            // never adds up to drift: with 100.4 samples a step, step 10 starts at 1004, not 1000.
            const auto start = std::int64_t(std::llround((bar * StepsPerBar + step) * stepSamples));
            // Step and lane together reach at most 15 * 4 + 2 = 62, below the 64 set aside for a
            // bar, so no two hits of a song share a seed.
            const std::uint64_t hitSeed = seed + std::uint64_t(bar * 64 + step * 4 + lane);
            if (lane == 0) {
                RenderDrum(out, Drum::Kick, 0.95 * level, start, true, hitSeed);
            } else if (lane == 1) {
                RenderDrum(out, Drum::Snare, 0.7 * level, start, true, hitSeed);
            } else {
                const double accent = (step % 4 == 0 ? 0.42 : 0.3) * level;
                RenderDrum(out, c == 'o' ? Drum::OpenHat : Drum::ClosedHat, accent, start, true,
                           hitSeed);
            }
        }
    }
}

} // namespace

void RenderLine(Samples& out, const std::vector<LineEvent>& events, int totalSteps,
                double stepSamples, const LineOptions& options) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const LineEvent& e = events[i];
        if (e.note < 0 || (options.onlyDoubled && !e.doubled)) {
            continue;
        }
        // Skipped events still count here, which is how a rest cuts off the note before it. Notes
        // at steps 0 and 6 make the first one 6 steps long; the last event runs to the end of the
        // song.
        const int end = i + 1 < events.size() ? events[i + 1].step : totalSteps;
        const auto start = std::int64_t(std::llround((e.step + options.delaySteps) * stepSamples));
        // Both ends are rounded from absolute positions, so a note stops on the very sample where
        // the next event starts.
        const auto stop = std::int64_t(std::llround((end + options.delaySteps) * stepSamples));
        RenderNote(out, options.instrument, e.note + options.transpose,
                   options.velocity * e.velocity, start, stop - start, options.wrap);
    }
}

Samples RenderSong(const Song& song, std::uint64_t seed) {
    // A step is a quarter of a beat: at 120 beats a minute it lasts 0.125 seconds.
    const double stepSamples = SampleRate * 60.0 / song.bpm / 4.0;
    std::vector<LineEvent> lead, bass, arp;
    std::vector<const Section*> barSections;
    int step = 0;
    for (const FormEntry& entry : song.form) {
        const Section& section = *entry.section;
        const std::vector<std::string_view> tokens = Tokens(entry.phrase->lead);
        if (tokens.size() != 4 * StepsPerBar) {
            Fail("a phrase needs 64 melody steps, found " + std::to_string(tokens.size()) + ": \"" +
                 entry.phrase->lead + "\"");
        }
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const int at = step + int(k);
            // A phrase that opens with "." lets the last note of the phrase before it ring on,
            // since the lead is one list across the whole form.
            if (tokens[k] == "-") {
                lead.push_back({at, -1, entry.doubled, section.lead});
            } else if (tokens[k] != ".") {
                lead.push_back({at, NoteNumber(tokens[k]), entry.doubled, section.lead});
            }
        }
        const std::vector<Chord> chords = ChordSteps(*entry.phrase);
        AddPattern(bass, section.bassPattern, chords, step, true, section.bass);
        AddPattern(arp, section.arpPattern, chords, step, false, section.arp);
        // One pointer for each of the phrase's four bars. The drum loop compares these addresses,
        // so repeating the same section does not count as a new start.
        barSections.insert(barSections.end(), 4, &section);
        step += 4 * StepsPerBar;
    }
    const int totalSteps = step;
    Samples out(std::size_t(std::llround(totalSteps * stepSamples)), 0.0f);

    if (song.leadUnison > 0.0) {
        // The voices sit half the unison width below and above the lead's own tuning: 0.1 gives
        // -0.05 and +0.05. Each is quieter than the single voice because the two add up.
        for (double detune : {-song.leadUnison / 2, song.leadUnison / 2}) {
            LineOptions voice{song.lead, 0.32};
            voice.instrument.detune += detune;
            RenderLine(out, lead, totalSteps, stepSamples, voice);
        }
    } else {
        RenderLine(out, lead, totalSteps, stepSamples, {song.lead, 0.5});
    }
    // The options hold their own copy of the instrument, so dropping the vibrato here leaves the
    // song's lead unchanged.
    LineOptions echo{song.lead, 0.5 * song.echoLevel};
    echo.instrument.vibratoDepth = 0.0;
    echo.delaySteps = song.echoSteps;
    RenderLine(out, lead, totalSteps, stepSamples, echo);
    // Plays an octave lower, and only for events whose form entry is marked doubled.
    LineOptions low{song.lead, 0.3, -12, true};
    low.instrument.duty = 0.5;
    low.instrument.detune = 0.06;
    RenderLine(out, lead, totalSteps, stepSamples, low);
    RenderLine(out, bass, totalSteps, stepSamples, {song.bass, 0.6});
    RenderLine(out, arp, totalSteps, stepSamples, {song.arp, 0.16});

    const int bars = totalSteps / StepsPerBar;
    for (int bar = 0; bar < bars; ++bar) {
        const Section& section = *barSections[std::size_t(bar)];
        // The fill takes the last bar of every eight, counted from the start of the song and not
        // of the section.
        RenderGrooveBar(out, bar % 8 == 7 ? section.fill : section.groove, bar, stepSamples, seed,
                        section.drums);
        // Bar 0 has no bar before it to compare with; it gets its crash from the `bar % 8` test.
        const bool sectionStarts = bar > 0 && barSections[std::size_t(bar - 1)] != &section;
        if (section.crash && (bar % 8 == 0 || sectionStarts)) {
            RenderDrum(out, Drum::Crash, 0.5 * section.drums,
                       std::int64_t(std::llround(bar * StepsPerBar * stepSamples)), true,
                       seed + 7 + std::uint64_t(bar));
        }
    }
    // Level, then tame the drum peaks; the limiting costs a little RMS, so level once more.
    for (int pass = 0; pass < 3; ++pass) {
        NormaliseRms(out, song.rmsDb, 0.0);
        // Limiting comes second in each pass because levelling can raise peaks again, so the last
        // pass still ends with the peaks held.
        LimitPeaks(out, -3.2);
    }
    // The game starts an ended track again on its next poll, after a moment of silence.
    FadeEnds(out, 0.004, 0.004);
    return out;
}

// Lead, Bass and Arp leave the fields they do not set at Instrument's defaults.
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

// Decays quickly to a low sustain, so each step has a plucked start and held steps stay in the
// background.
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
