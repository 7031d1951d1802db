// Oscillators, envelopes, drum voices, level scaling and WAV output.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const double Pi = std::acos(-1.0);

// Band-limiting correction for a step in a naive waveform (polyBLEP).
double PolyBlep(double t, double dt) {
    // t is the position in the cycle from 0 to 1 and dt the advance per sample, so this is the
    // first sample after the step. The result goes from -1 at the step to 0 one sample later: with
    // t = 0.05 and dt = 0.1 it is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // The last sample before the step, mirrored: from 0 up to 1 at the step itself.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Mixes into what is already there. The index must not be negative, and wrapping needs a non-empty
// buffer; with 1000 samples, index 2300 lands on 300.
void AddAt(Samples& out, std::int64_t index, double value, bool wrap) {
    const auto size = std::int64_t(out.size());
    if (index >= size) {
        if (!wrap) {
            return;
        }
        index %= size; // only the tail past the end pays for the division
    }
    out[std::size_t(index)] += float(value);
}

// Envelope level at time t for a note held for hold seconds.
double Envelope(const Instrument& in, double t, double hold) {
    // With a zero attack or decay the matching branch is skipped, so neither divides by zero. With
    // attack 0.02, decay 0.25 and sustain 0.45, the level at 0.145 s is 0.725.
    auto level = [&](double time) {
        if (time < in.attack) {
            return time / in.attack;
        }
        const double d = time - in.attack;
        if (d < in.decay) {
            return 1.0 - (1.0 - in.sustain) * d / in.decay;
        }
        return in.sustain;
    };
    if (t < hold) {
        return level(t);
    }
    // The release starts from the level reached at the end of the hold, not from sustain, so a
    // note let go during its attack doesn't jump.
    const double fade = 1.0 - (t - hold) / in.release;
    return fade > 0.0 ? level(hold) * fade : 0.0;
}

} // namespace

// Note 69 is 440 Hz and 12 more doubles it. Fractions are allowed, which detuning relies on.
double NoteFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double PulseSample(double phase, double duty, double dt) {
    double value = phase < duty ? 1.0 : -1.0;
    value += PolyBlep(phase, dt);
    // Distance past the falling edge, wrapped into the cycle: duty 0.25 and phase 0.1 give 0.85.
    // The correction is subtracted because this edge goes down.
    double falling = phase - duty;
    if (falling < 0.0) {
        falling += 1.0;
    }
    value -= PolyBlep(falling, dt);
    // At duty 0.125 the average is -0.75, so the two levels become 1.75 and -0.25 and the peak
    // exceeds 1.
    return value - (2.0 * duty - 1.0); // remove the DC offset of a narrow pulse
}

double TriangleSample(double phase) {
    const double tri = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    // Rounds to 16 levels, 2/15 apart, for a stepped triangle; an input of 0 comes out as about
    // 0.067.
    return (std::floor((tri + 1.0) * 7.5 + 0.5) / 7.5) - 1.0;
}

double SawSample(double phase, double dt) {
    return 1.0 - 2.0 * phase + PolyBlep(phase, dt);
}

void RenderNote(Samples& out, const Instrument& in, double midi, double velocity,
                std::int64_t start, std::int64_t length, bool wrap) {
    const double hold = double(length) / SampleRate;
    // The note sounds for its release beyond length, so it overlaps whatever follows.
    const auto total = std::int64_t((hold + in.release) * SampleRate) + 1;
    const double base = NoteFrequency(midi + in.detune);
    double phase = 0.0;
    // Seeding from position and pitch makes a noise note repeatable. midi must not be negative
    // here, as the unsigned conversion is undefined for it.
    Rng noise(std::uint64_t(start) * 31 + std::uint64_t(midi * 7.0));
    double held = 0.0;
    for (std::int64_t i = 0; i < total; ++i) {
        const double t = double(i) / SampleRate;
        double freq = base;
        if (in.vibratoDepth > 0.0 && t > in.vibratoDelay) {
            // Vibrato grows over 0.2 s after its delay, so the pitch doesn't jump when it sets in.
            const double ramp = std::min(1.0, (t - in.vibratoDelay) / 0.2);
            const double semis = in.vibratoDepth * ramp * std::sin(2.0 * Pi * in.vibratoRate * t);
            freq *= std::exp2(semis / 12.0);
        }
        const double dt = freq / SampleRate;
        double value = 0.0;
        switch (in.wave) {
        case Wave::Pulse:
            value = PulseSample(phase, in.duty, dt);
            break;
        case Wave::Triangle:
            value = TriangleSample(phase);
            break;
        case Wave::Sine:
            value = std::sin(2.0 * Pi * phase);
            break;
        case Wave::Saw:
            value = SawSample(phase, dt);
            break;
        case Wave::Noise:
            // Sample-and-hold noise clocked at the note's frequency: lower notes, rougher noise.
            if (phase + dt >= 1.0 || i == 0) {
                // The test on i supplies a value for the first cycle, which would otherwise be
                // silent.
                held = noise.Range(-1.0, 1.0);
            }
            value = held;
            break;
        }
        // Adding up the phase keeps the wave continuous while vibrato changes the frequency.
        // Dropping the whole part keeps it in the 0 to 1 range the oscillators expect.
        phase += dt;
        phase -= std::floor(phase);
        AddAt(out, start + i, value * Envelope(in, t, hold) * velocity * in.volume, wrap);
    }
}

void RenderDrum(Samples& out, Drum drum, double velocity, std::int64_t start, bool wrap,
                std::uint64_t seed) {
    Rng rng(seed);
    double phase = 0.0, low = 0.0, previousNoise = 0.0, high = 0.0;
    double length = 0.2;
    switch (drum) {
    case Drum::Kick:
        length = 0.28;
        break;
    case Drum::Snare:
        length = 0.22;
        break;
    case Drum::ClosedHat:
        length = 0.06;
        break;
    case Drum::OpenHat:
        length = 0.3;
        break;
    case Drum::Crash:
        length = 1.4;
        break;
    }
    const auto total = std::int64_t(length * SampleRate);
    for (std::int64_t i = 0; i < total; ++i) {
        const double t = double(i) / SampleRate;
        const double white = rng.Range(-1.0, 1.0);
        // One-pole high-pass of the noise, for hats and cymbals.
        high = 0.8 * (high + white - previousNoise);
        previousNoise = white;
        double value = 0.0;
        switch (drum) {
        case Drum::Kick: {
            // The pitch falls from 178 Hz towards 48 Hz and is near 96 Hz after 35 ms.
            const double freq = 48.0 + 130.0 * std::exp(-t / 0.035);
            phase += freq / SampleRate;
            value = std::sin(2.0 * Pi * phase) * std::exp(-t / 0.16);
            // A noise click of a few milliseconds marks the start of the thump.
            value += white * 0.35 * std::exp(-t / 0.004);
            break;
        }
        case Drum::Snare: {
            // A one-pole low-pass dulls the noise; the tone mixed in below dies away sooner than
            // the noise does.
            low += 0.45 * (white - low);
            phase += 185.0 / SampleRate;
            value = low * 0.9 * std::exp(-t / 0.075) +
                    TriangleSample(phase - std::floor(phase)) * 0.5 * std::exp(-t / 0.05);
            break;
        }
        case Drum::ClosedHat:
            value = high * 0.55 * std::exp(-t / 0.015);
            break;
        case Drum::OpenHat:
            value = high * 0.45 * std::exp(-t / 0.1);
            break;
        case Drum::Crash:
            value = high * 0.5 * std::exp(-t / 0.45);
            break;
        }
        // The decays are still at around 5 percent for the snare, open hat and crash when their
        // length runs out, so the last 10 ms ramp to zero to avoid a click.
        const double fadeOut = std::min(1.0, (length - t) / 0.01);
        AddAt(out, start + i, value * velocity * fadeOut, wrap);
    }
}

void LimitPeaks(Samples& samples, double peakDb) {
    const double ceiling = std::pow(10.0, peakDb / 20.0);
    std::vector<double> gain(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double level = std::fabs(double(samples[i]));
        gain[i] = level > ceiling ? ceiling / level : 1.0;
    }
    // Each pass only lowers gains, so every sample ends at or under the ceiling.
    const double down = 1.0 / (0.002 * SampleRate);
    const double up = 1.0 / (0.06 * SampleRate);
    // Running backwards lowers the gain ahead of a peak, at most from 1 to 0 in 2 ms: a peak
    // needing 0.5 is approached over 1 ms. The forward pass then lets it recover over 30 ms.
    for (std::size_t i = gain.size(); i-- > 1;) {
        gain[i - 1] = std::min(gain[i - 1], gain[i] + down);
    }
    for (std::size_t i = 1; i < gain.size(); ++i) {
        gain[i] = std::min(gain[i], gain[i - 1] + up);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = float(samples[i] * gain[i]);
    }
}

void FadeEnds(Samples& samples, double inSeconds, double outSeconds) {
    const auto n = samples.size();
    const auto in = std::size_t(inSeconds * SampleRate);
    const auto out = std::size_t(outSeconds * SampleRate);
    // A zero fade time skips the loop and its division. The first sample becomes exactly 0, as
    // does the last one below.
    for (std::size_t i = 0; i < in && i < n; ++i) {
        samples[i] = float(samples[i] * double(i) / double(in));
    }
    for (std::size_t i = 0; i < out && i < n; ++i) {
        samples[n - 1 - i] = float(samples[n - 1 - i] * double(i) / double(out));
    }
}

void NormalisePeak(Samples& samples, double peakDb) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // Silence and an empty buffer have no peak to scale by and stay as they are.
    if (peak <= 0.0f) {
        return;
    }
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& s : samples) {
        s = float(s * gain);
    }
}

void NormaliseRms(Samples& samples, double rmsDb, double peakLimitDb) {
    double sum = 0.0;
    float peak = 0.0f;
    for (float s : samples) {
        sum += double(s) * double(s);
        peak = std::max(peak, std::fabs(s));
    }
    if (sum <= 0.0) {
        return;
    }
    const double rms = std::sqrt(sum / double(samples.size()));
    double gain = std::pow(10.0, rmsDb / 20.0) / rms;
    // The peak limit wins over the loudness. With RMS 0.1 and peak 0.8, targets of -18 and -3 dB
    // ask for gains of 1.26 and 0.885, and 0.885 is used.
    gain = std::min(gain, std::pow(10.0, peakLimitDb / 20.0) / double(peak));
    for (float& s : samples) {
        s = float(s * gain);
    }
}

bool WriteWav(const Samples& samples, const std::string& path) {
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + samples.size() * 2);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back((unsigned char)((value >> (8 * i)) & 0xFFu));
        }
    };
    auto tag = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);             // format chunk size
    put(1, 2);              // PCM
    put(1, 2);              // mono
    put(SampleRate, 4);     // samples per second
    put(SampleRate * 2, 4); // bytes per second
    put(2, 2);              // bytes per frame
    put(16, 2);             // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (float s : samples) {
        // Samples beyond full scale are clipped, since they would not fit in 16 bits.
        const double scaled = std::clamp(double(s), -1.0, 1.0) * 32767.0;
        const auto value = std::int16_t(std::lround(scaled));
        put(std::uint32_t(std::uint16_t(value)), 2);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed first even after a short write, and a failed close counts as failure
    // because buffered data may only reach the disk then.
    return std::fclose(file) == 0 && written;
}
