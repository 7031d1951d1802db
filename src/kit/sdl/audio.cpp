// audio.cpp -- the audio device through SDL_mixer, its post-mix limiter, and the sounds: their
// samples copied as they are when stored in the device's format, three playback buffers each; a
// music track kept as Ogg Vorbis plays as the mixer's music stream.
#include "kit/os/file_range.h"
#include "kit/os/wav_length.h"
#include "kit/sdl/controls.h"
#include "kit/sdl/mixer_limiter.h"
#include "kit/sdl/parts.h"

#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit::sdl {

namespace {

constexpr int BuffersPerSound = 3;
constexpr int MaxSounds = 32;
constexpr int SoundRate = 44100; // the format every sound of data/ is stored in
constexpr int SoundChannels = 1;
// Headroom and makeup gain of the mix. Every sound enters the mixer at a quarter of its level, so
// SDL_mixer's 16-bit sum cannot saturate: the most that can sound at once is three buffers of
// each effect (peaks at most -10 dBFS) and one music track (at most -3 dBFS), 0.89 of full scale
// at a quarter. The post-mix stage then restores the level and limits the peaks of the sum.
constexpr int ChunkVolume = MIX_MAX_VOLUME / 4;
constexpr float MixGain = 4.0f;

// From OpenAudio to CloseAudio.
struct Run {
    bool open = false;
    bool paused = false;             // HoldSounds has paused every channel and the music
    bool quiet = false;              // a replay watched faster than sound can follow
    std::vector<Mix_Chunk*> sounds;  // null for a sound that plays as the music stream
    std::vector<Mix_Music*> streams; // by sound: the music stream, or null for a chunk
    int streamingSound = -1;         // the sound the music stream last started
    std::vector<std::vector<unsigned char>> samples; // what the chunks play from
    std::array<int, MaxSounds> nextBuffer{};
    LimiterState limiterState;
    LimiterSettings limiterSettings;
    int mixChannels = 2;
    int chunkVolume = MIX_MAX_VOLUME; // ChunkVolume once the limiter is in place
};

Run run;

// Runs on the audio thread after SDL_mixer has summed the channels.
void LimitMix(void*, Uint8* stream, int bytes) {
    const auto frames = std::size_t(bytes) / (sizeof(std::int16_t) * std::size_t(run.mixChannels));
    LimitFrames(run.limiterState, run.limiterSettings, reinterpret_cast<std::int16_t*>(stream),
                frames, run.mixChannels);
}

// A sound stored in the device's own format plays from a copy of its samples as stored, with no
// conversion. Held in memory rather than mapped from the file: a file cut short while it plays
// would otherwise end the game (SIGBUS). Null for any other file, which the mixer's loader then
// converts as usual.
Mix_Chunk* LoadStoredSound(const char* path) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN) {
        return nullptr; // WAV samples are little-endian
    }
    const std::optional<WavInfo> info = ReadWavInfo(path);
    if (!info || info->channels != SoundChannels || info->sampleRate != SoundRate ||
        info->bitsPerSample != 16 || info->blockAlign != 2 || info->sampleFrames == 0) {
        return nullptr;
    }
    const std::uint64_t bytes = info->sampleFrames * info->blockAlign;
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    std::vector<unsigned char> samples = ReadFileRange(path, info->dataOffset, bytes);
    if (samples.empty()) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), Uint32(bytes));
    if (chunk == nullptr) {
        return nullptr;
    }
    run.samples.push_back(std::move(samples)); // the buffer stays where it is
    return chunk;
}

// The browser's data folder carries the music as Ogg Vorbis, NAME.ogg in place of NAME.wav. It
// plays as the mixer's music stream, decoded as it plays: a chunk would be decoded whole at
// start-up, seconds before the title could show. One track plays at a time, as the game's music
// does; the file lasts as many Frames as the WAV it replaces (a build test holds that).
Mix_Music* LoadStream(const char* path) {
    std::string name = path;
    if (!name.ends_with(".wav")) {
        return nullptr;
    }
    name.replace(name.size() - 4, 4, ".ogg");
    return Mix_LoadMUS(name.c_str());
}

int FirstChannel(int sound) {
    return sound * BuffersPerSound;
}

} // namespace

void OpenAudio() {
    run = {};
    // No device is no error: the game runs on silently, every sound an invalid handle.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    // The device takes the sounds' own format (16-bit mono at 44.1 kHz) and SDL converts its
    // output for the hardware: the chunks then load as they are stored, without a converted
    // copy of every sample, which halves the music's memory and its load time.
    if (Mix_OpenAudioDevice(SoundRate, AUDIO_S16SYS, SoundChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(MaxSounds * BuffersPerSound);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS) {
        run.limiterSettings = MixLimiterSettings(rate, MixGain);
        run.mixChannels = channels;
        run.chunkVolume = ChunkVolume;
        Mix_SetPostMix(LimitMix, nullptr);
    }
    run.open = true;
}

void CloseAudio() {
    if (run.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        for (Mix_Chunk* chunk : run.sounds) {
            Mix_FreeChunk(chunk);
        }
        for (Mix_Music* stream : run.streams) {
            Mix_FreeMusic(stream);
        }
        Mix_CloseAudio();
    }
    run = {};
}

void ApplyVolume() {
    if (run.open) {
        const Settings& s = CurrentSettings();
        const bool silent = s.mute || run.quiet;
        Mix_MasterVolume(silent ? 0 : s.volume * MIX_MAX_VOLUME / 100);
        // The master volume leaves the music stream alone: it enters the mix as a chunk would.
        Mix_VolumeMusic(silent ? 0 : run.chunkVolume * s.volume / 100);
    }
}

void QuietSounds(bool quiet) {
    run.quiet = quiet;
    ApplyVolume();
}

void HoldSounds(bool paused) {
    if (!run.open || paused == run.paused) {
        return;
    }
    run.paused = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

int LoadSound(const char* path) {
    if (!run.open || int(run.sounds.size()) >= MaxSounds) {
        return -1;
    }
    Mix_Chunk* chunk = LoadStoredSound(path);
    if (chunk == nullptr) {
        chunk = Mix_LoadWAV(path);
    }
    Mix_Music* stream = chunk == nullptr ? LoadStream(path) : nullptr;
    if (chunk == nullptr && stream == nullptr) {
        return -1;
    }
    if (chunk != nullptr) {
        Mix_VolumeChunk(chunk, run.chunkVolume);
    }
    run.sounds.push_back(chunk);
    run.streams.push_back(stream);
    return int(run.sounds.size()) - 1;
}

void PlaySound(int sound) {
    if (Mix_Music* stream = run.streams[std::size_t(sound)]) {
        Mix_PlayMusic(stream, 0);
        run.streamingSound = sound;
        return;
    }
    // The three buffers of a sound are used in turn.
    int& next = run.nextBuffer[std::size_t(sound)];
    Mix_PlayChannel(FirstChannel(sound) + next, run.sounds[std::size_t(sound)], 0);
    next = (next + 1) % BuffersPerSound;
}

void StopSound(int sound) {
    if (run.streams[std::size_t(sound)] != nullptr) {
        if (run.streamingSound == sound) {
            Mix_HaltMusic();
        }
        return;
    }
    for (int i = 0; i < BuffersPerSound; ++i) {
        Mix_HaltChannel(FirstChannel(sound) + i);
    }
}

int SoundState(int sound) {
    if (run.streams[std::size_t(sound)] != nullptr) {
        return run.streamingSound == sound && Mix_PlayingMusic() != 0 ? 1 : 0;
    }
    for (int i = 0; i < BuffersPerSound; ++i) {
        if (Mix_Playing(FirstChannel(sound) + i) != 0) {
            return 1;
        }
    }
    return 0;
}

} // namespace kit::sdl
