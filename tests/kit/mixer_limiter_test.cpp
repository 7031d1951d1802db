// The limiter at the end of the mix: quiet sound passes with the makeup gain alone, any pile of
// loud sound stays under the ceiling, and the gain comes back after a peak.
#include "kit/sdl/mixer_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rate = 44100;

// Stereo frames of a sine at `level` of full scale, the right channel a little quieter.
std::vector<std::int16_t> Sine(double level, double hz, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = level * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / Rate);
        out[2 * i] = std::int16_t(std::lround(v));
        out[2 * i + 1] = std::int16_t(std::lround(v * 0.8));
    }
    return out;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    return peak;
}

TEST(MixerLimiter, QuietSoundGetsOnlyTheGain) {
    const kit::LimiterSettings settings = kit::MixLimiterSettings(Rate, 4.0f);
    kit::LimiterState state;
    const std::vector<std::int16_t> in = Sine(0.2, 440.0, 4410);
    std::vector<std::int16_t> out = in;
    kit::LimitFrames(state, settings, out.data(), out.size() / 2, 2);
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(out[i], std::int16_t(std::lround(in[i] * 4.0f))) << "sample " << i;
    }
}

TEST(MixerLimiter, NoInputReachesFullScale) {
    const kit::LimiterSettings settings = kit::MixLimiterSettings(Rate, 4.0f);
    const int ceiling = int(settings.ceiling * 32768.0f) + 1;
    struct Case {
        const char* what;
        std::vector<std::int16_t> samples;
    };
    std::vector<std::int16_t> extremes;
    for (int i = 0; i < 2000; ++i) {
        extremes.push_back(i % 2 == 0 ? std::int16_t(32767) : std::int16_t(-32768));
    }
    const Case cases[] = {
        {"a loud sine", Sine(0.9, 220.0, 8000)},
        {"a quiet sine that the gain lifts past full scale", Sine(0.3, 3000.0, 8000)},
        {"full-scale samples of both signs", extremes},
    };
    for (const Case& c : cases) {
        kit::LimiterState state;
        std::vector<std::int16_t> out = c.samples;
        // In buffers of odd sizes, as the audio thread may hand them over.
        for (std::size_t at = 0; at < out.size() / 2;) {
            const std::size_t frames = std::min<std::size_t>(333, out.size() / 2 - at);
            kit::LimitFrames(state, settings, out.data() + 2 * at, frames, 2);
            at += frames;
        }
        EXPECT_LE(Peak(out), ceiling) << c.what;
    }
}

TEST(MixerLimiter, GainRecoversAfterAPeakAndWorksForAnyChannelCount) {
    const kit::LimiterSettings settings = kit::MixLimiterSettings(Rate, 1.0f);
    kit::LimiterState state;
    std::vector<std::int16_t> burst = Sine(1.0, 100.0, 441);
    kit::LimitFrames(state, settings, burst.data(), burst.size() / 2, 2);
    // Straight after the burst a quiet tone is still held down...
    std::vector<std::int16_t> after = Sine(0.1, 440.0, Rate);
    kit::LimitFrames(state, settings, after.data(), after.size() / 2, 2);
    EXPECT_LT(Peak(std::vector<std::int16_t>(after.begin(), after.begin() + 200)), 3277 * 95 / 100);
    // ...and a second later it passes untouched.
    EXPECT_GE(Peak(after, after.size() - 2000), 3276);

    // Mono: one sample a frame, limited all the same.
    kit::LimiterState mono;
    std::vector<std::int16_t> loud(1000, 30000);
    kit::LimitFrames(mono, settings, loud.data(), loud.size(), 1);
    EXPECT_LE(Peak(loud), int(settings.ceiling * 32768.0f) + 1);
    EXPECT_GT(Peak(loud), int(settings.ceiling * 32768.0f) - 2);
}

} // namespace
