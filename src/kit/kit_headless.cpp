// kit_headless.cpp -- the backend with no window, no audio device and no pacing. Images only need
// to exist; a sound lasts as many Frames as its WAV data would play for.
#include "kit/backend.h"
#include "kit/os/platform.h"
#include "kit/os/wav_length.h"

#include <array>
#include <cstdio>

namespace headless_impl {

using namespace kit;

struct HeadlessSound {
    std::uint64_t lengthFrames = 0;
    std::uint64_t startFrame = 0;
    bool started = false;
};

constexpr int MaxSounds = 32;
std::array<HeadlessSound, MaxSounds> sounds;
int soundCount = 0;
int imageCount = 0;

bool Start(bool) {
    soundCount = 0;
    imageCount = 0;
    return true;
}

void Stop() {}

// As fast as the machine allows: no pacing, no events.
bool Pass(bool (*frame)()) {
    return frame();
}

void WaitForPass() {}

void Clear(Rgb) {}

void ReadKeys(std::array<std::uint8_t, 256>& keys) {
    keys.fill(0);
}

int LoadImage(const char* path) {
    std::FILE* file = OpenUtf8(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    std::fclose(file);
    return imageCount++;
}

void DrawImage(int, int, int) {}
void DrawImageRotated(int, int, int, double, double) {}
void Rect(int, int, int, int, Rgb, bool) {}
void Text(int, int, Rgb, int, const char*) {}

int LoadSound(const char* path) {
    const std::optional<WavInfo> info = ReadWavInfo(path);
    if (!info || soundCount >= MaxSounds) {
        return -1;
    }
    sounds[std::size_t(soundCount)] = {LengthInFrames(*info), 0, false};
    return soundCount++;
}

void PlaySound(int sound) {
    HeadlessSound& s = sounds[std::size_t(sound)];
    s.started = true;
    s.startFrame = kit::FrameNumber();
}

void StopSound(int sound) {
    sounds[std::size_t(sound)].started = false;
}

// Started in Frame t, a sound plays through Frame t + D - 1 and is silent from t + D on.
int SoundState(int sound) {
    const HeadlessSound& s = sounds[std::size_t(sound)];
    return s.started && kit::FrameNumber() < s.startFrame + s.lengthFrames ? 1 : 0;
}

} // namespace headless_impl

namespace kit {

const Backend headlessBackend = {
    headless_impl::Start,       headless_impl::Stop,      headless_impl::Pass,
    headless_impl::WaitForPass, headless_impl::Clear,     headless_impl::ReadKeys,
    headless_impl::LoadImage,   headless_impl::DrawImage, headless_impl::DrawImageRotated,
    headless_impl::Rect,        headless_impl::Text,      headless_impl::LoadSound,
    headless_impl::PlaySound,   headless_impl::StopSound, headless_impl::SoundState};

} // namespace kit
