// music_lengths DATA_DIR WEB_DATA_DIR: checks that the browser's copy of every sound lasts as long
// as the game's WAV file does. The browser build carries the music as Ogg Vorbis; a sound's length
// in Frames (what the game's is-playing test answers by) must not move by one Frame with it.
// Every sound of the game must be in WEB_DATA_DIR, as its WAV file or as NAME.ogg. Prints one line
// per sound; exit status 1 when any is missing or differs.
#include "data/data_files.h"
#include "kit/os/wav_length.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#define STB_VORBIS_HEADER_ONLY // the implementation is in libstb
#include <stb_vorbis.h>

namespace {

struct Length {
    std::uint64_t samples = 0;
    std::uint32_t rate = 0;
    std::uint64_t frames = 0;
};

std::optional<Length> WavLength(const std::string& path) {
    const std::optional<kit::WavInfo> info = kit::ReadWavInfo(path.c_str());
    if (!info) {
        return std::nullopt;
    }
    return Length{info->sampleFrames, info->sampleRate, kit::LengthInFrames(*info)};
}

// What the mixer's decoder (stb_vorbis, as in the browser build's SDL_mixer) gives when it plays
// the whole file.
std::optional<Length> OggLength(const std::string& path) {
    int channels = 0;
    int rate = 0;
    short* samples = nullptr;
    const int count = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    std::free(samples);
    if (count <= 0 || rate <= 0) {
        return std::nullopt;
    }
    kit::WavInfo info;
    info.sampleFrames = std::uint64_t(count);
    info.sampleRate = std::uint32_t(rate);
    return Length{info.sampleFrames, info.sampleRate, kit::LengthInFrames(info)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: music_lengths DATA_DIR WEB_DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path web = argv[2];
    bool ok = true;
    int oggs = 0;
    for (const char* sound : data_files::Sounds) {
        const std::string name = data_files::FileName(sound);
        const std::optional<Length> wav = WavLength((data / name).string());
        if (!wav) {
            std::printf("%s: not a readable WAV file in %s\n", name.c_str(), argv[1]);
            ok = false;
            continue;
        }
        const std::filesystem::path ogg =
            web / std::filesystem::path(name).replace_extension(".ogg");
        if (std::filesystem::exists(ogg)) {
            ++oggs;
            const std::optional<Length> decoded = OggLength(ogg.string());
            if (!decoded) {
                std::printf("%s: cannot be decoded\n", ogg.filename().string().c_str());
                ok = false;
            } else if (decoded->frames != wav->frames) {
                std::printf("%s: %llu Frames (%llu samples at %u Hz), the WAV %llu (%llu at %u)\n",
                            ogg.filename().string().c_str(),
                            static_cast<unsigned long long>(decoded->frames),
                            static_cast<unsigned long long>(decoded->samples), decoded->rate,
                            static_cast<unsigned long long>(wav->frames),
                            static_cast<unsigned long long>(wav->samples), wav->rate);
                ok = false;
            } else {
                std::printf("%s: %llu Frames as the WAV (%llu samples, the WAV %llu)\n",
                            ogg.filename().string().c_str(),
                            static_cast<unsigned long long>(decoded->frames),
                            static_cast<unsigned long long>(decoded->samples),
                            static_cast<unsigned long long>(wav->samples));
            }
        } else if (!WavLength((web / name).string())) {
            std::printf("%s: neither it nor an .ogg copy is in %s\n", name.c_str(), argv[2]);
            ok = false;
        } else {
            std::printf("%s: the WAV file itself\n", name.c_str());
        }
    }
    // The music is what the browser's copy compresses: a build without any .ogg is not checked.
    if (oggs == 0) {
        std::printf("no .ogg file in %s\n", argv[2]);
        ok = false;
    }
    return ok ? 0 : 1;
}
