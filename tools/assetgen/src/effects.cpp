// The three sound effects: the gun's shot, the explosion and the special attack.
#include <algorithm>
#include <cmath>

#include "synth.h"

namespace {

const double Pi = std::acos(-1.0);

// Effects peak just under full scale; the music sits well below them.
constexpr double EffectPeakDb = -1.0;

Samples Silence(double seconds) {
    return Samples(std::size_t(seconds * SampleRate), 0.0f);
}

// Short fades at both ends so a restart never clicks.
void FadeEnds(Samples& samples, double inSeconds, double outSeconds) {
    const auto n = samples.size();
    const auto in = std::size_t(inSeconds * SampleRate);
    const auto out = std::size_t(outSeconds * SampleRate);
    for (std::size_t i = 0; i < in && i < n; ++i) {
        samples[i] = float(samples[i] * double(i) / double(in));
    }
    for (std::size_t i = 0; i < out && i < n; ++i) {
        samples[n - 1 - i] = float(samples[n - 1 - i] * double(i) / double(out));
    }
}

// A bright pulse "pew" falling fast in pitch, with a click of noise at the start.
Samples MakeShot() {
    Samples out = Silence(0.14);
    Rng rng(101);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double freq = 320.0 + 1700.0 * std::exp(-t / 0.028);
        const double dt = freq / SampleRate;
        const double duty = 0.25 + 0.25 * std::min(1.0, t / 0.08);
        double value = PulseSample(phase, duty, dt) * 0.7 * std::exp(-t / 0.05);
        value += rng.Range(-1.0, 1.0) * 0.35 * std::exp(-t / 0.008);
        phase += dt;
        phase -= std::floor(phase);
        out[i] = float(value);
    }
    FadeEnds(out, 0.0005, 0.015);
    NormalisePeak(out, EffectPeakDb);
    return out;
}

// Explosion: crunchy noise whose brightness falls away, over a deep thump.
Samples MakeBomb() {
    Samples out = Silence(0.9);
    Rng rng(202);
    double low = 0.0, held = 0.0, thump = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        // Noise held for a few samples: a coarse, retro grain that gets coarser as it fades.
        const int hold = 1 + int(t * 14.0);
        if (i % std::size_t(hold) == 0) {
            held = rng.Range(-1.0, 1.0);
        }
        const double cutoff = 300.0 + 7000.0 * std::exp(-t / 0.12);
        const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / SampleRate);
        low += a * (held - low);
        double value =
            low * std::min(1.0, t / 0.002) * (0.7 * std::exp(-t / 0.3) + 0.3 * std::exp(-t / 0.8));
        const double freq = 38.0 + 110.0 * std::exp(-t / 0.05);
        thump += freq / SampleRate;
        value += std::sin(2.0 * Pi * thump) * 0.9 * std::exp(-t / 0.2);
        out[i] = float(value);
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
