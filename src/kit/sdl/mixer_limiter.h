// mixer_limiter.h -- the last stage of the SDL mix: a makeup gain and a peak limiter over the
// mixer's 16-bit stereo output, so that however many sounds overlap, no sample reaches full scale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

struct LimiterSettings {
    float gain = 1.0f;               // applied to every sample before limiting
    float ceiling = 0.89f;           // the loudest output, a fraction of full scale (-1 dBFS)
    float releasePerFrame = 0.9998f; // how fast the gain comes back after a peak (per sample frame)
};

// Kept between calls: the peak level the gain is following.
struct LimiterState {
    float envelope = 0.0f;
};

// The settings the game's mix uses at this sample rate: a release of about 80 ms.
LimiterSettings MixLimiterSettings(int sampleRate, float gain);

// Limits `frames` frames of `channels` interleaved samples in place. All channels share one
// gain, so the stereo picture holds; the gain drops at once on a peak and recovers smoothly, and
// the output never exceeds the ceiling.
void LimitFrames(LimiterState& state, const LimiterSettings& settings, std::int16_t* samples,
                 std::size_t frames, int channels);

} // namespace kit
