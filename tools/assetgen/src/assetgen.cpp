// Runs every maker and writes the results.
#include "assetgen.h"

#include <cstdio>

#include "art.h"
#include "audio.h"
#include "data/data_files.h"

namespace {

// Runs the picture and sound makers, writes what they return into one folder and checks the names,
// in order, against the lists taken from data_files. A failed write is reported on stderr and
// makes the result false while the remaining files are still tried; a mismatch in names goes to
// Fail.
bool Written(const std::string& dir, const std::string& file, bool written) {
    if (!written) {
        std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), file.c_str());
    }
    return written;
}

// Vectors compare by length, content and order, so a file that is left out, made twice or moved is
// a mismatch.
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
            // The write stands to the left of "&& ok" so that it still runs after an earlier
            // failure; the other way round, a false ok would skip it.
            ok = Written(dir, image.file, WritePng(image.image, dir + "/" + image.file)) && ok;
            // Added even when the write failed, so the check judges what was made, not what
            // reached the disk.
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
    // Both results are stored before they are combined, so a failed picture does not stop the
    // sounds.
    const bool images = WriteImages(dir);
    const bool sounds = WriteSounds(dir);
    return images && sounds;
}

// The game's one list of its files (data_files.h), which the build also reads for its outputs.
std::vector<std::string> ImageFileNames() {
    std::vector<std::string> names;
    for (const char* path : data_files::Images) {
        names.emplace_back(data_files::FileName(path));
    }
    return names;
}

std::vector<std::string> SoundFileNames() {
    std::vector<std::string> names;
    for (const char* path : data_files::Sounds) {
        names.emplace_back(data_files::FileName(path));
    }
    return names;
}
