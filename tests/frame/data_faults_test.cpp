// A broken data folder: each file missing or garbage, the folder read-only, the disk full. The game
// runs to the end of the replay, and the trace loses only the operations on the broken file.
#include "data/data_files.h"
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// X starts, Z is held until the invaders destroy the ship (Frame 1153), then the game-over screen
// waits: no R, so no restart reads the save file back into the trace. The dead phase tries to
// save in every Frame.
const std::string DeathReplay = "ZORBATHEX-REPLAY 1\nseed 1\n1 X\n1200 Z\n30 -\n";

std::vector<std::string> ImageFiles() {
    std::vector<std::string> names;
    for (const char* path : data_files::Images) {
        names.push_back(data_files::FileName(path));
    }
    return names;
}

std::vector<std::string> SoundFiles() {
    std::vector<std::string> names;
    for (const auto& [name, frames] : test::DefaultSoundFrames()) {
        names.push_back(name);
    }
    return names;
}

// Bytes no reader takes for an image, a sound, a font or a record.
const std::string Garbage = std::string("\x89PNG\r\n\x1a\nRIFF\xff\xff\xff\xffWAVEdata", 24) +
                            std::string(300, '\x5a') + std::string(7, '\0');

// The trace without the operations on these files (their paths as the game names them), and
// without any sound operation when sounds follow a real device's clock.
std::string Without(const std::string& trace, const std::set<std::string>& paths, bool dropSounds) {
    std::istringstream in(trace);
    std::string out, line;
    while (std::getline(in, line)) {
        const char kind = line.empty() ? ' ' : line[0];
        const bool onFile = kind == 'I' || kind == 'J' || kind == 'P' || kind == 'S';
        const std::string path = onFile ? line.substr(2, line.find(' ', 2) - 2) : "";
        if ((onFile && paths.count(path) != 0) || (dropSounds && (kind == 'P' || kind == 'S'))) {
            continue;
        }
        out += line + "\n";
    }
    return out;
}

std::size_t Uses(const std::string& trace, const std::string& name) {
    return trace.size() - Without(trace, {"data/" + name}, false).size();
}

void Break(const test::GameDir& dir, const std::string& name, bool missing) {
    if (missing) {
        fs::remove(dir.Data(name));
    } else {
        dir.WriteFile("data/" + name, Garbage);
    }
}

// A mount for the life of the test (root only); Mounted() is false when it could not be made.
class Mount {
  public:
    Mount(const fs::path& where, const std::string& command) : where_(where) {
        mounted_ = std::system(command.c_str()) == 0;
    }
    ~Mount() {
        if (mounted_) {
            std::system(("umount '" + where_.string() + "'").c_str());
        }
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool Mounted() const {
        return mounted_;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

} // namespace

// Every file the replay uses is broken on its own; the ones it never uses are broken together.
TEST(DataFaults, HeadlessABrokenFileLosesOnlyItsOwnOperations) {
    // X starts; the ship sweeps left and right firing while the first wave arrives.
    const std::string replay = "ZORBATHEX-REPLAY 1\nseed 11\n1 X\n120 Z,LEFT\n160 Z,RIGHT\n120 Z\n";
    test::GameDir whole;
    const test::RunResult reference = test::RunHeadless(whole, replay);
    ASSERT_EQ(reference.status, 0) << reference.err;
    struct Case {
        std::set<std::string> names;
        bool missing;
        bool sound;
    };
    std::vector<Case> cases;
    std::set<std::string> unusedImages, unusedSounds;
    for (const bool sound : {false, true}) {
        for (const std::string& name : sound ? SoundFiles() : ImageFiles()) {
            if (Uses(reference.trace, name) == 0) {
                (sound ? unusedSounds : unusedImages).insert(name);
                continue;
            }
            cases.push_back({{name}, true, sound});
            if (sound) {
                cases.push_back({{name}, false, sound});
            }
        }
    }
    ASSERT_GE(cases.size(), 10u) << "the replay should use most kinds of file";
    // Headless, an image only needs to exist and be readable: garbage ones still draw.
    std::set<std::string> images;
    for (const std::string& name : ImageFiles()) {
        images.insert(name);
    }
    cases.push_back({images, false, false});
    for (const bool missing : {true, false}) {
        for (const bool sound : {false, true}) {
            if (!(sound ? unusedSounds : unusedImages).empty()) {
                cases.push_back({sound ? unusedSounds : unusedImages, missing, sound});
            }
        }
    }
    for (const Case& c : cases) {
        test::GameDir dir;
        std::set<std::string> lost;
        std::string what = c.missing ? "missing:" : "garbage:";
        for (const std::string& name : c.names) {
            Break(dir, name, c.missing);
            what += " " + name;
            if (c.missing || c.sound) {
                lost.insert("data/" + name);
            }
        }
        const test::RunResult run = test::RunHeadless(dir, replay);
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_EQ(run.err, "") << what;
        const std::string expected = Without(reference.trace, lost, false);
        EXPECT_TRUE(run.trace == expected)
            << what << ": " << test::FirstDifference(expected, run.trace);
    }
    // The save file: garbage shorter than a record, or a folder in its place, is no record.
    for (const bool folder : {false, true}) {
        test::GameDir dir;
        if (folder) {
            fs::create_directory(dir.Data("save.dat"));
        } else {
            dir.WriteFile("data/save.dat", "junk");
        }
        const test::RunResult run = test::RunHeadless(dir, replay);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.trace == reference.trace)
            << "save.dat " << (folder ? "folder" : "garbage") << ": "
            << test::FirstDifference(reference.trace, run.trace);
    }
}

// Windowed (dummy video and audio drivers), with the real pictures, sounds and font. Two runs
// break every file, one half missing and the other garbage, then the other way round. Sounds
// follow the device's clock here, so sound operations are compared only for the broken files.
TEST(DataFaults, WindowedBrokenFilesLoseOnlyTheirOwnOperations) {
    const std::string replay = "ZORBATHEX-REPLAY 1\nseed 11\n1 X\n120 Z,LEFT\n160 Z,RIGHT\n";
    std::vector<std::string> files = ImageFiles();
    for (const std::string& sound : SoundFiles()) {
        files.push_back(sound);
    }
    files.push_back("atari full.ttf");
    auto windowed = [&](const std::set<std::string>& missing, const std::set<std::string>& garbage,
                        std::string& trace) {
        test::GameDir dir;
        for (const auto& entry : fs::directory_iterator(ZORBATHEX_DATA_DIR)) {
            // recursive: data/ also holds the window icons' folder
            fs::copy(entry.path(), dir.Data(entry.path().filename().string()),
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        }
        for (const std::string& name : missing) {
            Break(dir, name, true);
        }
        for (const std::string& name : garbage) {
            Break(dir, name, false);
        }
        dir.WriteFile("run.replay", replay);
        const test::RunResult run = test::RunGame(dir, "--replay run.replay --trace trace.txt");
        trace = dir.ReadFile("trace.txt");
        return run;
    };
    std::string reference;
    const test::RunResult whole = windowed({}, {}, reference);
    ASSERT_EQ(whole.status, 0) << whole.err;
    for (const char* used : {"plp.png", "shot.png", "en1.png", "shot.wav"}) {
        ASSERT_GT(Uses(reference, used), 0u) << used << " is not used by the replay";
    }
    for (const int half : {0, 1}) {
        std::set<std::string> missing, garbage, paths;
        for (std::size_t i = 0; i < files.size(); ++i) {
            (int(i % 2) == half ? missing : garbage).insert(files[i]);
            paths.insert("data/" + files[i]);
        }
        std::string trace;
        const test::RunResult run = windowed(missing, garbage, trace);
        ASSERT_EQ(run.status, 0) << "half " << half << ": " << run.err;
        EXPECT_EQ(Without(trace, paths, false), trace) << "a broken file was drawn or played";
        const std::string expected = Without(reference, paths, true);
        EXPECT_TRUE(Without(trace, {}, true) == expected)
            << "half " << half << ": " << test::FirstDifference(expected, Without(trace, {}, true));
    }
}

// The save cannot be written: the game plays on, the trace is unchanged, and the stored record
// stays whole (no truncated file, no temporary left behind).
TEST(DataFaults, AReadOnlyFolderOrAFullDiskKeepsTheOldSave) {
    const std::string stored("\x01\x00\x00\x00\x01\x00\x00\x00", 8); // score 1, Level 1
    test::GameDir whole;
    whole.WriteFile("data/save.dat", stored);
    const test::RunResult reference = test::RunHeadless(whole, DeathReplay);
    ASSERT_EQ(reference.status, 0) << reference.err;
    ASSERT_NE(whole.ReadFile("data/save.dat"), stored) << "the replay must beat the record";
    const bool root = geteuid() == 0;
    for (const bool full : {false, true}) {
        const std::string what = full ? "full disk" : "read-only folder";
        test::GameDir dir;
        const fs::path data = dir.Path() / "data";
        std::unique_ptr<Mount> mount;
        if (full) {
            if (!root) {
                GTEST_SKIP() << "a full disk needs a small tmpfs, and mounting one needs root";
            }
            fs::rename(data, dir.Path() / "data.whole");
            fs::create_directory(data);
            mount = std::make_unique<Mount>(data, "mount -t tmpfs -o size=512k zorbathex-full '" +
                                                      data.string() + "'");
            if (!mount->Mounted()) {
                GTEST_SKIP() << "mounting a tmpfs failed (no CAP_SYS_ADMIN?)";
            }
            fs::copy(dir.Path() / "data.whole", data);
            dir.WriteFile("data/save.dat", stored);
            // Fill what is left; dd stops at the first write that finds no room.
            std::system(
                ("dd if=/dev/zero of='" + (data / "filler").string() + "' bs=4096 2>/dev/null")
                    .c_str());
        } else {
            dir.WriteFile("data/save.dat", stored);
            if (root) {
                // Permissions do not stop root: a read-only bind mount does.
                const std::string d = "'" + data.string() + "'";
                mount = std::make_unique<Mount>(data, "mount --bind " + d + " " + d +
                                                          " && mount -o remount,ro,bind " + d);
                if (!mount->Mounted()) {
                    GTEST_SKIP() << "a read-only bind mount failed (no CAP_SYS_ADMIN?)";
                }
            } else {
                fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
            }
        }
        const test::RunResult run = test::RunHeadless(dir, DeathReplay);
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_TRUE(run.trace == reference.trace)
            << what << ": " << test::FirstDifference(reference.trace, run.trace);
        EXPECT_EQ(dir.ReadFile("data/save.dat"), stored) << what;
        EXPECT_FALSE(fs::exists(data / "save.dat.tmp")) << what;
    }
}
