// kit_headless.cpp -- the backend with no window, no audio device and no pacing. Images only need
// to exist; a sound lasts as many Frames as its WAV data would play for.
#include "kit/backend.h"
#include "kit/os/platform.h"
#include "kit/os/wav_length.h"

#include <array>
#include <cstdio>

namespace kit {

namespace headless {

namespace {

struct HeadlessSound {
    std::uint64_t lengthFrames = 0;
    std::uint64_t startFrame = 0;
    bool started = false;
};

constexpr int MaxSounds = 32;

// From Start to the next Start.
struct Run {
    std::array<HeadlessSound, MaxSounds> sounds{};
    int soundCount = 0;
    int imageCount = 0;
};

Run run;

bool Start(const RunPolicy&) {
    run = {};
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

int LoadGraph(const char* path) {
    std::FILE* file = OpenUtf8(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    std::fclose(file);
    return run.imageCount++;
}

void DrawGraph(int, int, int) {}
void DrawRotaGraph(int, int, int, double, double) {}
void DrawBox(int, int, int, int, Rgb, bool) {}
void DrawText(int, int, Rgb, int, const char*) {}

int LoadSound(const char* path) {
    const std::optional<WavInfo> info = ReadWavInfo(path);
    if (!info || run.soundCount >= MaxSounds) {
        return -1;
    }
    run.sounds[std::size_t(run.soundCount)] = {LengthInFrames(*info), 0, false};
    return run.soundCount++;
}

void PlaySound(int sound) {
    HeadlessSound& s = run.sounds[std::size_t(sound)];
    s.started = true;
    s.startFrame = FrameNumber();
}

void StopSound(int sound) {
    run.sounds[std::size_t(sound)].started = false;
}

// Started in Frame t, a sound plays through Frame t + D - 1 and is silent from t + D on.
int SoundState(int sound) {
    const HeadlessSound& s = run.sounds[std::size_t(sound)];
    return s.started && FrameNumber() < s.startFrame + s.lengthFrames ? 1 : 0;
}

} // namespace

} // namespace headless

const Backend headlessBackend = {
    .showsPicture = false,
    .start = headless::Start,
    .stop = headless::Stop,
    .pass = headless::Pass,
    .waitForPass = headless::WaitForPass,
    .clear = headless::Clear,
    .readKeys = headless::ReadKeys,
    .loadGraph = headless::LoadGraph,
    .drawGraph = headless::DrawGraph,
    .drawRotaGraph = headless::DrawRotaGraph,
    .drawBox = headless::DrawBox,
    .drawText = headless::DrawText,
    .loadSound = headless::LoadSound,
    .playSound = headless::PlaySound,
    .stopSound = headless::StopSound,
    .soundState = headless::SoundState,
};

} // namespace kit
