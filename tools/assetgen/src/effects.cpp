// The three sound effects: the gun's shot, the explosion and the special attack.
#include <algorithm>
#include <cmath>

#include "synth.h"

namespace {

const double Pi = std::acos(-1.0);

// Effects peak around -10 dBFS: the mix adds up to three of each at once plus the music, and the
// music sits within a few dB of them. The gun fires so often that it stays a little lower still.
constexpr double EffectPeakDb = -10.0;
constexpr double ShotPeakDb = -12.0;

Samples Silence(double seconds) {
    return Samples(std::size_t(seconds * SampleRate), 0.0f);
}

// The gun: restarted every other Frame by the fast ships, so only its first 33 ms are ever heard,
// and a buffer is reused 100 ms after it started. A soft, rounded "pip" falling an octave in
// 25 ms, a breath of noise for its edge, and silence well before 100 ms so a restart cuts nothing.
Samples MakeShot() {
    Samples out = Silence(0.14);
    Rng rng(101);
    double phase = 0.0, noiseLow = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double freq = 620.0 + 1100.0 * std::exp(-t / 0.012);
        phase += freq / SampleRate;
        phase -= std::floor(phase);
        // A sine with a little of its octave: round, not buzzy.
        const double tone = std::sin(2.0 * Pi * phase) + 0.25 * std::sin(4.0 * Pi * phase);
        const double body = std::min(1.0, t / 0.0015) * std::exp(-t / 0.011);
        noiseLow += 0.35 * (rng.Range(-1.0, 1.0) - noiseLow);
        const double breath = noiseLow * 0.5 * std::exp(-t / 0.003);
        // Everything is gone by 70 ms: a window that closes smoothly.
        const double window = t < 0.05   ? 1.0
                              : t < 0.07 ? 0.5 + 0.5 * std::cos(Pi * (t - 0.05) / 0.02)
                                         : 0.0;
        out[i] = float((tone * body + breath) * window);
    }
    FadeEnds(out, 0.0005, 0.005);
    NormalisePeak(out, ShotPeakDb);
    return out;
}

// Explosion: a short, hard crack (about 15 ms) over a falling thump, then a softer crumble of
// coarse noise that darkens as it fades. Restarted on many Frames in a row, so the crack must be
// brief and the body well under it.
Samples MakeBomb() {
    Samples out = Silence(0.9);
    Rng rng(202);
    double low = 0.0, held = 0.0, thump = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double white = rng.Range(-1.0, 1.0);
        // Noise held for a few samples: a coarse, retro grain that gets coarser as it fades.
        const int hold = 1 + int(t * 14.0);
        if (i % std::size_t(hold) == 0) {
            held = white;
        }
        const double cutoff = 250.0 + 4500.0 * std::exp(-t / 0.07);
        const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / SampleRate);
        low += a * (held - low);
        const double crack = white * std::min(1.0, t / 0.001) * std::exp(-t / 0.006);
        const double crumble = low * std::min(1.0, t / 0.004) *
                               (0.28 * std::exp(-t / 0.16) + 0.12 * std::exp(-t / 0.5));
        const double freq = 40.0 + 90.0 * std::exp(-t / 0.04);
        thump += freq / SampleRate;
        const double boom =
            std::sin(2.0 * Pi * thump) * 0.6 * std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
        out[i] = float(crack + crumble + boom);
    }
    FadeEnds(out, 0.0005, 0.05);
    NormalisePeak(out, EffectPeakDb);
    return out;
}

// The special: two detuned pulses sweeping up three octaves with a glittering arpeggio on top.
Samples MakeExShot() {
    Samples out = Silence(0.75);
    double phaseA = 0.0, phaseB = 0.0, phaseC = 0.0;
    const double arpeggio[] = {0.0, 4.0, 7.0, 12.0};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double sweep = 160.0 * std::pow(2.0, 3.0 * std::min(t, 0.55) / 0.55);
        const double duty = 0.125 + 0.375 * std::min(1.0, t / 0.55);
        const double dtA = sweep / SampleRate;
        const double dtB = sweep * 1.006 / SampleRate;
        const double envelope =
            std::min(1.0, t / 0.01) * (t < 0.5 ? 1.0 : std::exp(-(t - 0.5) / 0.08));
        double value = (PulseSample(phaseA, duty, dtA) + PulseSample(phaseB, duty, dtB)) * 0.3;
        const int step = int(t * 40.0) % 4;
        const double dtC = 2.0 * sweep * std::pow(2.0, arpeggio[step] / 12.0) / SampleRate;
        // A smooth triangle: the stepped one would alias this high up.
        value += (phaseC < 0.5 ? 4.0 * phaseC - 1.0 : 3.0 - 4.0 * phaseC) * 0.35;
        phaseA += dtA;
        phaseB += dtB;
        phaseC += dtC;
        phaseA -= std::floor(phaseA);
        phaseB -= std::floor(phaseB);
        phaseC -= std::floor(phaseC);
        out[i] = float(value * envelope);
    }
    FadeEnds(out, 0.001, 0.02);
    NormalisePeak(out, EffectPeakDb);
    return out;
}

} // namespace

std::vector<NamedSound> MakeEffects() {
    std::vector<NamedSound> sounds;
    sounds.push_back({"shot.wav", MakeShot()});
    sounds.push_back({"bomb.wav", MakeBomb()});
    sounds.push_back({"exshot.wav", MakeExShot()});
    return sounds;
}
