// Runs every maker and writes the results.
#include "assetgen.h"

#include <cstdio>

#include "art.h"
#include "audio.h"

namespace {

// Every file the game loads. The build lists the same names as its outputs.
const char* const imageNames[] = {
    "plp.png",   "en1.png",   "en1-2.png", "es.png",     "es2.png",    "es3.png",   "es4.png",
    "shot.png",  "ext1.png",  "ext2.png",  "ext3.png",   "ex1.png",    "ex2.png",   "ex3.png",
    "cloud.png", "sdust.png", "ast.png",   "earth1.png", "earth2.png", "belt1.png", "belt2.png",
};
const char* const soundNames[] = {
    "shot.wav", "bomb.wav", "exshot.wav", "quorv.wav", "bgm0.wav",
    "bgm1.wav", "bgm2.wav", "bgm3.wav",   "bgm4.wav",
};

bool Written(const std::string& dir, const std::string& file, bool written) {
    if (!written) {
        std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
    }
    return written;
}

void CheckNames(const std::vector<std::string>& made, const std::vector<std::string>& expected) {
    if (made != expected) {
        Fail("the makers' files differ from the list of files the game loads");
    }
}

} // namespace

bool WriteImages(const std::string& dir) {
    std::vector<std::string> made;
    bool ok = true;
    for (auto* maker : {&MakeSprites, &MakeExplosions, &MakeScenery}) {
        for (const NamedImage& image : maker()) {
            ok = Written(dir, image.file, WritePng(image.image, dir + "/" + image.file)) && ok;
            made.push_back(image.file);
        }
    }
    CheckNames(made, ImageFileNames());
    return ok;
}

bool WriteSounds(const std::string& dir) {
    std::vector<std::string> made;
    bool ok = true;
    for (auto* maker : {&MakeEffects, &MakeMusic}) {
        for (const NamedSound& sound : maker()) {
            ok = Written(dir, sound.file, WriteWav(sound.samples, dir + "/" + sound.file)) && ok;
            made.push_back(sound.file);
        }
    }
    CheckNames(made, SoundFileNames());
    return ok;
}

bool WriteAllAssets(const std::string& dir) {
    const bool images = WriteImages(dir);
    const bool sounds = WriteSounds(dir);
    return images && sounds;
}

std::vector<std::string> ImageFileNames() {
    return std::vector<std::string>(std::begin(imageNames), std::end(imageNames));
}

std::vector<std::string> SoundFileNames() {
    return std::vector<std::string>(std::begin(soundNames), std::end(soundNames));
}
