// The level music and the band-change jingle, as note data for the sequencer.
//
// Each track is 32 bars: A and B sections with their own accompaniment, one breakdown, and a
// last phrase that lifts. Every note and drum hit is written modulo the track's length, so the
// tails of the last bar sound over the first; the track then fades in and out over a few
// milliseconds, since the game starts an ended track again only on its next poll.
#include <cmath>
#include <string_view>

#include "image.h"
#include "sequencer.h"

namespace {

// clang-format off
// Accompaniment, one set of sections per track: the A section, the B section with its own bass,
// arpeggio and drums, and a breakdown where the drums thin out and the bass holds.

// Track 0: a gentle walk; the B section swings the bass and opens the hats.
const Section song0A = {"R . . . . . R . 5 . . . 8 . 5 .", "1 . 2 . 3 . 2 . 1 . 2 . 3 . 4 .",
    {"x.......x.......", "....x.......x...", "..x...x...x...x."},
    {"x.......x.x.....", "....x.......x.xx", "..x...x...x....."}, 1.0, 1.0, 1.0, 0.9, false};
// The bass strikes on steps 0, 3, 6 and 8, 11, 14, a 3 + 3 + 2 grouping played twice, and the kick
// on 0, 6 and 8 lands on three of those notes. Moving one pattern without the other loses that
// lock.
const Section song0B = {"R . . 5 . . 8 . R . . 5 . . 3 .", "1 . 3 . 4 . 3 . 2 . 3 . 4 . 3 .",
    {"x.....x.x.......", "....x.......x...", "..o...x...o...x."},
    {"x.....x.x.......", "....x.......xxxx", "..o...x........."}, 1.05, 1.05, 1.1, 1.0, true};
// The arpeggio runs through steps 0 to 3 and its fourth tone then holds to step 7, so the gaps are
// ringing notes, not silence.
const Section song0Break = {"R . . . . . . . . . . . . . . .", "1 2 3 4 . . . . 1 2 3 4 . . . .",
    {"x...............", "................", "........x......."},
    {"x...............", "............x.xx", "........x......."}, 0.8, 0.8, 1.2, 0.6, false};
// Bass and arpeggio repeat song0A token for token; the lift comes from eight hats to the bar
// instead of four, an extra kick on step 10 and the higher levels.
const Section song0Last = {"R . . . . . R . 5 . . . 8 . 5 .", "1 . 2 . 3 . 2 . 1 . 2 . 3 . 4 .",
    {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"x.......x.x.....", "....x.......x.xx", "x.x.x.x.x.x....."}, 1.1, 1.05, 1.0, 1.05, true};

// Track 1: syncopated; the B section walks the bass through sevenths under a rolling arpeggio.
const Section song1A = {"R . . R . . 5 . R . . R . . 8 .", "1 2 3 . 1 2 3 . 1 2 3 . 2 3 4 .",
    {"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
    {"x.....x...x.....", "....x.......x.xx", "x.x.x.x.x.x.o..."}, 1.0, 1.0, 1.0, 0.95, false};
// This section plays under the B phrases and again under the closing A phrase of the form, so a
// change here is heard in both places.
const Section song1B = {"R . 5 . 7 . 8 . R . 5 . 7 . 5 .", "1 . 2 3 4 . 3 2 1 . 2 3 4 . 3 2",
    {"x...x.....x.x...", "....x..x....x...", "x.xox.xox.xox.xo"},
    {"x...x.....x.x...", "....x..x..x.xxxx", "x.xox.xox.x....."}, 1.05, 1.05, 1.1, 1.05, true};
// The arpeggio opens with two holds, so no chord tone is struck on the downbeat; its notes come on
// steps 2, 6, 10 and 14, between the beats.
const Section song1Break = {"R . . . . . . . 5 . . . . . . .", ". . 1 . . . 3 . . . 4 . . . 3 .",
    {"x.......x.......", "................", "x.x.x.x.x.x.x.x."},
    {"x.......x.......", "........x.x.xxxx", "x.x.x.x.x.x.x.x."}, 0.85, 0.85, 1.2, 0.55, false};

// Track 2: soaring; the B section doubles the kick and turns the arpeggio downwards.
const Section song2A = {"R . 8 . R . 8 . R . 8 . 5 . 8 .", "1 2 3 4 1 2 3 4 1 2 3 4 3 2 1 2",
    {"x.......x.x.....", "....x.......x...", "x.xxx.xxx.xxx.xo"},
    {"x.......x.x.x.x.", "....x.....x.xxxx", "x.xxx.xxx.x....."}, 1.0, 1.0, 1.0, 1.0, true};
// The seventh on step 15 sits right before the bar line and pushes into the root on the next step
// 0.
const Section song2B = {"R R . 5 . 8 . 5 R R . 5 . 8 . 7", "4 3 2 1 4 3 2 1 4 3 2 1 2 3 4 3",
    {"x.x.....x.x.....", "....x.......x...", "xoxxxoxxxoxxxoxx"},
    {"x.x.....x.x.x.x.", "....x.....x.xxxx", "xoxxxoxxxox....."}, 1.05, 1.1, 1.1, 1.05, true};
const Section song2Break = {"R . . . . . . . . . . . . . . .", "1 . 3 . 4 . 3 . 2 . 3 . 4 . 3 .",
    {"x...............", "................", "..x...x...x...x."},
    {"x...............", "........x.x.xxxx", "..x...x...x...x."}, 0.85, 0.8, 1.25, 0.6, false};

// Track 3: urgent; the B section drives straight eighths under a climbing arpeggio.
const Section song3A = {"R R 8 R R R 8 R R R 8 R 5 5 8 5", "1 2 3 4 3 2 1 2 3 4 3 2 1 2 3 4",
    {"x...x...x...x.x.", "....x.......x...", "xxxoxxxoxxxoxxxo"},
    {"x...x...x...x...", "....x...x.x.xxxx", "xxxoxxxoxxx....."}, 1.0, 1.0, 1.0, 1.0, true};
// Each beat of the arpeggio starts one chord tone higher than the last: 1, 2, 3, then 4, from
// which it runs back down.
const Section song3B = {"R 8 R 8 5 8 5 8 7 8 7 8 5 8 5 8", "1 2 3 4 2 3 4 1 3 4 1 2 4 3 2 1",
    {"x.x.x.x.x.x.x.x.", "....x.......x..x", "oxxxoxxxoxxxoxxx"},
    {"x.x.x.x.x.x.x.x.", "....x...x.xxxxxx", "oxxxoxxxoxx....."}, 1.05, 1.1, 1.1, 1.1, true};
// Arpeggio notes start on steps 0, 3, 6, 9, 12 and 14. The gaps of 3, 3, 3, 3, 2 and 2 add up to
// 16, so the pattern realigns with every bar.
const Section song3Break = {"R . . . . . . . R . . . . . . .", "1 . . 2 . . 3 . . 4 . . 3 . 2 .",
    {"x.......x.......", "................", "x.x.x.x.x.x.x.x."},
    {"x.......x.......", "....x...x.x.xxxx", "x.x.x.x.x.x.x.x."}, 0.85, 0.85, 1.25, 0.6, false};

// Track 4: flat out; the B section pounds four to the floor with a snare on every off-beat.
const Section song4A = {"R 8 R 8 R 8 R 8 R 8 R 8 5 8 7 8", "1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4",
    {"x...x...x...x...", "....x.......x..x", "xxxxxxxxxxxxxxxo"},
    {"x...x...x...x.x.", "....x..xx.x.xxxx", "xxxxxxxxxxx....."}, 1.0, 1.0, 1.0, 1.0, true};
// The bass changes its low note once a beat (root, fifth, seventh, fifth) and touches the octave
// on the third step of each beat, together with the snare.
const Section song4B = {"R R 8 R 5 5 8 5 7 7 8 7 5 5 8 5", "4 3 2 1 2 3 4 3 4 3 2 1 2 3 4 2",
    {"x...x...x...x...", "..x...x...x...x.", "xoxoxoxoxoxoxoxo"},
    {"x...x...x...x.x.", "..x...x.x.xxxxxx", "xoxoxoxoxox....."}, 1.05, 1.1, 1.1, 1.1, true};
// The hats keep all sixteen steps while the snare is silent in the groove, so the pulse carries on
// through the thinner bars.
const Section song4Break = {"R . . . . . . . R . . . 5 . . .", "1 2 3 4 3 2 1 2 1 2 3 4 3 2 1 2",
    {"x.......x.......", "................", "xxxxxxxxxxxxxxxx"},
    {"x.......x.......", "....x.x.x.xxxxxx", "xxxxxxxxxxxxxxxx"}, 0.85, 0.85, 1.2, 0.6, false};

// Track 0, Levels 0-24: A minor, easy going.
const Phrase song0A1 = {"Am F C G",
    "E5 . D5 E5 A5 . . . G5 . E5 . D5 . C5 . |"
    "C5 . . . A4 . . . C5 . D5 . C5 . A4 . |"
    "G4 . C5 . E5 . G5 . F5 . E5 . D5 . C5 . |"
    "D5 . . . . . . . B4 . . . G4 . . ."};
// Ends on E major, whose G# lies a semitone below A. That pulls back to the Am that opens song0A1,
// both inside the form and where the track starts over.
const Phrase song0A2 = {"Am F G E",
    "E5 . D5 E5 A5 . . . G5 . E5 . D5 . C5 . |"
    "C5 . . . A4 . C5 . F5 . E5 . D5 . C5 . |"
    "B4 . . . D5 . . . G5 . . . F5 . D5 . |"
    "E5 . . . . . . . G#4 . . . B4 . . ."};
// Closes on the home chord: A4 sounds for 12 steps, then "-" cuts it for the last 4, leaving a
// breath before the B section.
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
// The D6 in the second bar is the highest note of this track; the E major ending again prepares
// the Am of the phrase that follows.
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
// A5 is struck on step 7 and held across step 8, which gives the syncopation. The C#5 in the last
// bar leads to D, the root of the chord that opens song1A1.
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
// The last D5 holds for 8 steps with no "-" after it, so it rings right up to the first note of
// the next phrase.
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
// The last bar spells B7 from the top down: B5, A5, F#5, D#5. The D# leans towards the Em that
// starts the following phrase.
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
// The silence on step 8 ends the long E5 so that B4, E5 and G5 on steps 10, 12 and 14 stand out as
// a pickup into song2B2.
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
// The G4 on step 12 of the last bar is a pickup: it repeats as the first note when song3A1
// follows.
const Phrase song3A2 = {"Cm Ab G Cm",
    "G4 . C5 . Eb5 . G5 . . . F5 . Eb5 . D5 . |"
    "Eb5 . . . C5 . Eb5 . Ab5 . G5 . F5 . Eb5 . |"
    "D5 . . . B4 . D5 . G5 . F5 . D5 . B4 . |"
    "C5 . . . . . . . - . . . G4 . . ."};
// The chord roots rise by a fourth each bar, F to Bb to Eb to Ab, which keeps the harmony moving
// without settling on C minor.
const Phrase song3B1 = {"Fm Bb Eb Ab",
    "Ab5 . . . G5 . F5 . C5 . . . F5 . Ab5 . |"
    "Bb5 . . . Ab5 . F5 . D5 . . . F5 . Bb5 . |"
    "G5 . . . . . Eb5 . Bb4 . Eb5 . G5 . Bb5 . |"
    "C6 . . . Bb5 . Ab5 . . . Eb5 . . . C5 ."};
// The phrase ends on G4 over G major, and it is the last one of the track, so the restart meets
// song3A1 on the same note.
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
// The last bar climbs through the F#m chord to C#6 on step 14, a semitone below the D6 that opens
// song4B2.
const Phrase song4B1 = {"Bm E A F#m",
    "D6 . . . C#6 . B5 . F#5 . . . B5 . D6 . |"
    "E6 . . . D6 . B5 . G#5 . . . B5 . E6 . |"
    "C#6 . . . . . B5 . A5 . . . E5 . A5 . |"
    "F#5 . . . . . . . C#5 . F#5 . A5 . C#6 ."};
// F5 stands for E sharp, the third of the C# chord; both spellings are the same pitch. F#6 is the
// highest melody note of the five tracks.
const Phrase song4B2 = {"D E C# C#",
    "D6 . . . C#6 . A5 . F#5 . A5 . D6 . F#6 . |"
    "E6 . . . . . D6 . B5 . . . G#5 . B5 . |"
    "C#6 . . . G#5 . F5 . C#5 . F5 . G#5 . C#6 . |"
    "C#6 . . . . . . . . . . . G#5 . F5 ."};

// clang-format on

// A lead with a soft attack, for the first band's sine.
Instrument SoftLead(Wave wave, double vibrato) {
    // The duty of 0.5 has no effect on the sound here, because RenderNote reads duty for the pulse
    // wave alone.
    Instrument in = Lead(0.5, vibrato);
    in.wave = wave;
    // A 20 ms linear rise; half the level is reached after 10 ms.
    in.attack = 0.02;
    in.sustain = 0.8;
    return in;
}

// Each band has its own lead voice, brighter and harder band by band: a round sine, a hollow
// square, a chiming stepped triangle, a thin nasal pulse, and two detuned saws.
std::vector<Song> Songs() {
    std::vector<Song> songs;

    // Tempo, echo and loudness have no default values in Song, so each block must set them before
    // push_back copies the song. The form's pointers stay valid in the copies because phrases and
    // sections are namespace constants.
    Song s0;
    s0.file = "bgm0.wav";
    // A step lasts 60 / 112 / 4 = 0.134 s, so 32 bars of 16 steps run for about 68.6 s.
    s0.bpm = 112;
    s0.form = {{&song0A1, &song0A, false},     {&song0A2, &song0A, false},
               {&song0A1, &song0A, false},     {&song0A3, &song0A, false},
               {&song0B1, &song0B, false},     {&song0B2, &song0B, false},
               {&song0A1, &song0Break, false}, {&song0A2, &song0Last, false}};
    s0.lead = SoftLead(Wave::Sine, 0.18);
    s0.bass = Bass(Wave::Triangle, 0.5);
    s0.arp = Arp(0.25);
    // Three steps are about 0.40 s here. As a beat has four steps, the echo of a note on the beat
    // falls between beats instead of on top of the next one.
    s0.echoSteps = 3;
    s0.echoLevel = 0.3;
    // The target rises from track to track, from -20.5 dB here to -17.5 dB for the last, so later
    // bands are also louder.
    s0.rmsDb = -20.5;
    songs.push_back(s0);

    Song s1;
    s1.file = "bgm1.wav";
    s1.bpm = 124;
    // There is no separate closing section: the last phrase reuses the B accompaniment under the A
    // melody and adds the lower octave.
    s1.form = {{&song1A1, &song1A, false},     {&song1A2, &song1A, false},
               {&song1A1, &song1A, false},     {&song1A3, &song1A, false},
               {&song1B1, &song1B, false},     {&song1B2, &song1B, false},
               {&song1A1, &song1Break, false}, {&song1A2, &song1B, true}};
    s1.lead = Lead(0.5, 0.2);
    s1.lead.sustain = 0.7;
    s1.bass = Bass(Wave::Triangle, 0.5);
    s1.arp = Arp(0.25);
    s1.echoSteps = 3;
    s1.echoLevel = 0.35;
    s1.rmsDb = -19.5;
    songs.push_back(s1);

    Song s2;
    s2.file = "bgm2.wav";
    s2.bpm = 136;
    s2.form = {{&song2A1, &song2A, false},     {&song2A2, &song2A, false},
               {&song2A1, &song2A, false},     {&song2A3, &song2A, false},
               {&song2B1, &song2B, true},      {&song2B2, &song2B, true},
               {&song2A1, &song2Break, false}, {&song2A2, &song2B, true}};
    s2.lead = Lead(0.5, 0.12);
    s2.lead.wave = Wave::Triangle;
    // The level drops to 45 percent within a quarter of a second and then lingers, which gives the
    // struck, bell-like shape.
    s2.lead.decay = 0.25;
    s2.lead.sustain = 0.45;
    s2.lead.release = 0.15;
    s2.bass = Bass(Wave::Triangle, 0.5);
    s2.arp = Arp(0.125);
    s2.echoSteps = 3;
    s2.echoLevel = 0.4;
    s2.rmsDb = -18.5;
    songs.push_back(s2);

    Song s3;
    s3.file = "bgm3.wav";
    s3.bpm = 150;
    // Eight phrases as in the other tracks, but without a third A phrase: the A pair is repeated
    // with the octave voice, and the breakdown takes its melody from B.
    s3.form = {{&song3A1, &song3A, false},     {&song3A2, &song3A, false},
               {&song3A1, &song3A, true},      {&song3A2, &song3A, true},
               {&song3B1, &song3B, false},     {&song3B2, &song3B, false},
               {&song3B1, &song3Break, false}, {&song3B2, &song3B, true}};
    s3.lead = Lead(0.125, 0.28);
    s3.lead.vibratoRate = 7.0;
    s3.bass = Bass(Wave::Pulse, 0.5);
    // A square has an RMS of 1 and a triangle about 0.58 at the same peak, so 0.55 gives this bass
    // roughly the energy of a full-volume triangle.
    s3.bass.volume = 0.55;
    s3.arp = Arp(0.125);
    // At 150 beats a minute two steps are 0.2 s, an eighth note.
    s3.echoSteps = 2;
    s3.echoLevel = 0.4;
    s3.rmsDb = -18.0;
    songs.push_back(s3);

    Song s4;
    s4.file = "bgm4.wav";
    s4.bpm = 164;
    s4.form = {{&song4A1, &song4A, false},     {&song4A2, &song4A, false},
               {&song4A1, &song4A, true},      {&song4A2, &song4A, true},
               {&song4B1, &song4B, true},      {&song4B2, &song4B, true},
               {&song4B1, &song4Break, false}, {&song4B2, &song4B, true}};
    s4.lead = Lead(0.5, 0.25);
    s4.lead.wave = Wave::Saw;
    s4.lead.volume = 0.8;
    // At A5 (880 Hz) voices 0.14 semitones apart differ by about 7 Hz, heard as a beating that
    // quickens with higher notes.
    s4.leadUnison = 0.14;
    s4.bass = Bass(Wave::Pulse, 0.25);
    s4.bass.volume = 0.5;
    s4.arp = Arp(0.125);
    s4.echoSteps = 3;
    s4.echoLevel = 0.35;
    s4.rmsDb = -17.5;
    songs.push_back(s4);
    return songs;
}

// The jingle between bands: a rising fanfare that lands on a bright held chord.
Samples MakeJingle() {
    const double bpm = 150.0;
    // Comes to a tenth of a second per step. It stays fractional and is rounded only at each
    // position, so rounding errors don't add up along the line.
    const double stepSamples = SampleRate * 60.0 / bpm / 4.0;
    const int steps = 20;
    // The one extra step leaves 0.1 s for releases after the last step; what rings longer is
    // dropped, since nothing wraps here.
    Samples out(std::size_t(std::llround((steps + 1) * stepSamples)), 0.0f);
    const char* lead = "G4 C5 E5 G5 C6 . . . A5 . B5 . C6 . . . . . . .";
    const char* harmony = "E4 G4 C5 E5 G5 . . . F5 . G5 . E5 . . . . . . .";
    const char* bass = "C3 . . . C3 . . . F2 . G2 . C3 . . . . . . .";
    Instrument brass = Lead(0.25, 0.3);
    // The delay equals one step, so the quick opening notes stay almost straight and the held ones
    // waver.
    brass.vibratoDelay = 0.1;
    Instrument soft = Lead(0.5, 0.0);
    // Turns one voice's text into events. The lead text gives eight, on steps 0, 1, 2, 3, 4, 8, 10
    // and 12.
    auto line = [&](const char* text) {
        std::vector<LineEvent> events;
        int step = 0;
        for (std::string_view token : Tokens(text)) {
            // A hold adds no event; the previous note simply lasts until the next one. Silence
            // does need an event, because it has to end that note.
            if (token != ".") {
                events.push_back({step, token == "-" ? -1 : NoteNumber(token), false, 1.0});
            }
            ++step;
        }
        // A missing or extra token would shift the rest of that voice against the other two.
        if (step != steps) {
            Fail("the jingle's lines need 20 steps");
        }
        return events;
    };
    auto once = [](const Instrument& instrument, double velocity) {
        LineOptions options{instrument, velocity};
        // The jingle is played once, so a tail folded back to the beginning would sound before its
        // own note.
        options.wrap = false;
        return options;
    };
    RenderLine(out, line(lead), steps, stepSamples, once(brass, 0.5));
    RenderLine(out, line(harmony), steps, stepSamples, once(soft, 0.3));
    RenderLine(out, line(bass), steps, stepSamples, once(Bass(Wave::Triangle, 0.5), 0.6));
    // A snare roll under the rising notes, with velocities 0.35, 0.45, 0.55 and 0.65. Each hit has
    // its own seed so the noise bursts differ.
    for (int step = 0; step < 4; ++step) {
        RenderDrum(out, Drum::Snare, 0.35 + 0.1 * step,
                   std::int64_t(std::llround(step * stepSamples)), false,
                   500 + std::uint64_t(step));
    }
    RenderDrum(out, Drum::Kick, 1.0, std::int64_t(std::llround(4 * stepSamples)), false, 510);
    RenderDrum(out, Drum::Crash, 0.6, std::int64_t(std::llround(4 * stepSamples)), false, 511);
    // Step 12 is where all three voices reach the final chord.
    RenderDrum(out, Drum::Kick, 1.0, std::int64_t(std::llround(12 * stepSamples)), false, 512);
    // Fade the held chord out over the last second.
    const std::size_t fadeStart = out.size() - std::size_t(SampleRate);
    // The buffer is 2.1 s long, so the fade begins at 1.1 s, just before the chord at 1.2 s. The
    // buffer must hold at least one second, or the unsigned subtraction for fadeStart wraps round.
    for (std::size_t i = fadeStart; i < out.size(); ++i) {
        out[i] = float(out[i] * double(out.size() - i) / double(out.size() - fadeStart));
    }
    // Levelling follows the long fade so that the RMS is measured on the faded sound. The short
    // end fades come last and can only lower samples, so the peak limit still holds.
    NormaliseRms(out, -18.0, -3.0);
    FadeEnds(out, 0.003, 0.003);
    return out;
}

} // namespace

std::vector<NamedSound> MakeMusic() {
    std::vector<NamedSound> sounds;
    sounds.push_back({"quorv.wav", MakeJingle()});
    std::uint64_t seed = 900;
    // The loop keeps the temporary vector alive until it ends. Seeds run 900, 1900 and so on to
    // 4900, fixed per track position, so reordering the songs changes their seeds.
    for (const Song& song : Songs()) {
        sounds.push_back({song.file, RenderSong(song, seed)});
        seed += 1000;
    }
    return sounds;
}
