// mixer_limiter.cpp -- a peak limiter with instant attack and exponential release.
#include "kit/sdl/mixer_limiter.h"

#include <algorithm>
#include <cmath>

namespace kit {

LimiterSettings MixLimiterSettings(int sampleRate, float gain) {
    LimiterSettings settings;
    settings.gain = gain;
    constexpr double ReleaseSeconds = 0.08;
    settings.releasePerFrame = float(std::exp(-1.0 / (ReleaseSeconds * double(sampleRate))));
    return settings;
}

void LimitFrames(LimiterState& state, const LimiterSettings& settings, std::int16_t* samples,
                 std::size_t frames, int channels) {
    constexpr float FullScale = 32768.0f;
    const float ceiling = settings.ceiling * FullScale;
    const auto width = std::size_t(channels);
    float envelope = state.envelope;
    for (std::size_t i = 0; i < frames; ++i) {
        std::int16_t* frame = samples + i * width;
        float peak = 0.0f;
        for (std::size_t c = 0; c < width; ++c) {
            peak = std::max(peak, std::fabs(float(frame[c]) * settings.gain));
        }
        // Instant attack: the envelope is never below this frame's peak, so peak * scale stays
        // at or under the ceiling; between peaks it falls back towards the signal.
        envelope = std::max(peak, envelope * settings.releasePerFrame);
        const float scale = envelope > ceiling ? settings.gain * ceiling / envelope : settings.gain;
        for (std::size_t c = 0; c < width; ++c) {
            frame[c] = std::int16_t(std::lround(float(frame[c]) * scale));
        }
    }
    state.envelope = envelope;
}

} // namespace kit
