// The game's sounds: three effects, the band-change jingle and five music tracks, all
// synthesised here. Mono, 44100 Hz, written as 16-bit PCM WAV.
#pragma once
#include <string>
#include <vector>

constexpr int SampleRate = 44100;

using Samples = std::vector<float>; // -1 .. 1

struct NamedSound {
    std::string file; // file name inside the data folder, e.g. "shot.wav"
    Samples samples;
};

// shot.wav, bomb.wav and exshot.wav.
std::vector<NamedSound> MakeEffects();

// quorv.wav and bgm0.wav to bgm4.wav.
std::vector<NamedSound> MakeMusic();

// Scales samples so their peak is at the given level in dBFS (below 0, so nothing clips).
void NormalisePeak(Samples& samples, double peakDb);

// Scales samples to the given RMS level in dBFS, then lowers them further if that would put
// the peak above peakLimitDb.
void NormaliseRms(Samples& samples, double rmsDb, double peakLimitDb);

// Brings the loudest moments down to peakDb with a smooth gain (2 ms down, 60 ms back up), so a
// track can reach its RMS level without its drum hits passing the peak.
void LimitPeaks(Samples& samples, double peakDb);

// Linear fades over the first and last seconds given: the first and last samples become zero,
// so a sound that is cut off and started again does not click.
void FadeEnds(Samples& samples, double inSeconds, double outSeconds);

// Writes 16-bit mono PCM; false if the file could not be written.
bool WriteWav(const Samples& samples, const std::string& path);
