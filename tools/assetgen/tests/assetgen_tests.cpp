// The generator's output: every file the game loads is written, decodes to its intended size or
// length, fits the way the game draws or plays it, and comes out the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb_image.h>
#include <unistd.h>

#include "assetgen.h"

namespace fs = std::filesystem;

namespace {

// The folder the build generated, which the game plays with: the tests check those very files.
struct BuildOutput {
    std::string Str() const {
        return ASSETGEN_OUTPUT_DIR;
    }
};

// A fresh empty folder under the system's temporary folder, removed at the end of the test.
class TempDir {
  public:
    explicit TempDir(const std::string& name) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / ("assetgen-" + std::string(info->name()) + "-" + name +
                                            "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Str() const {
        return path.string();
    }

  private:
    fs::path path;
};

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    unsigned char Alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return rgba[std::size_t(y * width + x) * 4 + 3];
    }
};

Picture Decode(const fs::path& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data =
        stbi_load(path.string().c_str(), &picture.width, &picture.height, &channels, 4);
    if (data != nullptr) {
        picture.rgba.assign(data, data + std::size_t(picture.width * picture.height) * 4);
        stbi_image_free(data);
    }
    return picture;
}

struct Wav {
    bool valid = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
    double Seconds() const {
        return double(samples.size()) / rate / channels;
    }
    double Peak() const {
        int peak = 0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak / 32768.0;
    }
    double Rms() const {
        double sum = 0;
        for (std::int16_t s : samples) {
            sum += double(s) * s;
        }
        return std::sqrt(sum / double(samples.size())) / 32768.0;
    }
};

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | b[at + std::size_t(i)];
    }
    return value;
}

// Reads a RIFF WAVE file chunk by chunk, as a sound loader would.
Wav ReadWav(const fs::path& path) {
    Wav wav;
    const std::vector<unsigned char> b = ReadBytes(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || Le(b, 4, 4) + 8 != b.size()) {
        return wav;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const std::size_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            return wav;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = int(Le(b, at + 8, 2));
            wav.channels = int(Le(b, at + 10, 2));
            wav.rate = int(Le(b, at + 12, 4));
            wav.bits = int(Le(b, at + 22, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16) {
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(std::int16_t(Le(b, at + 8 + i, 2)));
            }
            wav.valid = true;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

struct ImageCase {
    const char* file;
    int width, height;
};

// Every picture the game loads, at the size chosen for the way the game draws it.
const ImageCase imageCases[] = {
    {"plp.png", 36, 36},      {"en1.png", 56, 64},     {"en1-2.png", 56, 64},
    {"es.png", 16, 20},       {"es2.png", 18, 86},     {"es3.png", 18, 88},
    {"es4.png", 18, 86},      {"shot.png", 6, 20},     {"ext1.png", 32, 32},
    {"ext2.png", 32, 32},     {"ext3.png", 32, 32},    {"ex1.png", 64, 64},
    {"ex2.png", 64, 64},      {"ex3.png", 64, 64},     {"cloud.png", 96, 40},
    {"sdust.png", 32, 32},    {"ast.png", 40, 32},     {"earth1.png", 168, 256},
    {"earth2.png", 128, 256}, {"belt1.png", 160, 160}, {"belt2.png", 160, 336},
};

struct SoundCase {
    const char* file;
    double minSeconds, maxSeconds;
    bool music;
};

// Every sound the game loads, in its load order, with the length its use calls for.
const SoundCase soundCases[] = {
    {"shot.wav", 0.05, 0.3, false}, {"bomb.wav", 0.5, 1.0, false},  {"exshot.wav", 0.3, 1.5, false},
    {"quorv.wav", 1.5, 3.0, true},  {"bgm0.wav", 30.0, 90.0, true}, {"bgm1.wav", 30.0, 90.0, true},
    {"bgm2.wav", 30.0, 90.0, true}, {"bgm3.wav", 30.0, 90.0, true}, {"bgm4.wav", 30.0, 90.0, true},
};

// The ship's dot offsets per ship type (Normal, Danmaku, Speed, Snyper), 13 dots each.
const int shapeX[4][13] = {{0, 4, 16, 8, 0, 20, 16, 8, 0, 20, 16, 8, 0},
                           {0, 16, 20, 16, 24, 20, 16, 24, 20, 16, 8, 0, 0},
                           {0, 0, 4, 4, 8, 4, 0, 12, 8, 16, 12, 20, 16},
                           {0, 0, 4, 4, 4, 20, 16, 8, 0, 24, 16, 8, 0}};
const int shapeY[4][13] = {{0, 4, 12, 12, 12, 16, 16, 16, 16, 20, 20, 20, 20},
                           {24, 4, 12, 12, 20, 20, 20, 24, 24, 24, 20, 20, 12},
                           {0, 8, 8, 16, 16, 16, 16, 24, 24, 32, 32, 40, 40},
                           {0, 8, 16, 24, 32, 32, 32, 32, 32, 40, 40, 32, 40}};

TEST(AssetFiles, TheListsNameEveryFileTheGameLoads) {
    std::vector<std::string> images, sounds;
    for (const ImageCase& c : imageCases) {
        images.push_back(c.file);
    }
    for (const SoundCase& c : soundCases) {
        sounds.push_back(c.file);
    }
    std::vector<std::string> listed = ImageFileNames();
    std::sort(listed.begin(), listed.end());
    std::sort(images.begin(), images.end());
    EXPECT_EQ(listed, images);
    EXPECT_EQ(SoundFileNames(), sounds);
}

TEST(Images, EveryPictureDecodesToItsSizeWithCrispAlpha) {
    const BuildOutput dir;
    for (const ImageCase& c : imageCases) {
        const Picture p = Decode(fs::path(dir.Str()) / c.file);
        ASSERT_FALSE(p.rgba.empty()) << c.file << " does not decode";
        EXPECT_EQ(p.width, c.width) << c.file;
        EXPECT_EQ(p.height, c.height) << c.file;
        int clear = 0, opaque = 0, partial = 0;
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
            clear += p.rgba[i] == 0;
            opaque += p.rgba[i] == 255;
            partial += p.rgba[i] != 0 && p.rgba[i] != 255;
        }
        // Pixel art over dark space: a transparent background, no soft edges.
        EXPECT_GT(clear, 0) << c.file << " has no transparent background";
        EXPECT_GT(opaque, 0) << c.file << " is empty";
        EXPECT_EQ(partial, 0) << c.file << " has half-transparent pixels";
    }
}

// The ship is 26 dots on a 4-pixel grid: the dot must be large enough that every one of the
// four shapes is a single solid piece.
TEST(Images, EachShipShapeComposedFromTheDotIsOnePiece) {
    const BuildOutput dir;
    const Picture dot = Decode(fs::path(dir.Str()) / "plp.png");
    ASSERT_FALSE(dot.rgba.empty());
    const int size = 160, originX = 60, originY = 20;
    for (int type = 0; type < 4; ++type) {
        std::vector<char> ship(size * size, 0);
        for (int k = 0; k < 13; ++k) {
            for (int sx : {shapeX[type][k], -shapeX[type][k]}) {
                for (int y = 0; y < dot.height; ++y) {
                    for (int x = 0; x < dot.width; ++x) {
                        if (dot.Alpha(x, y) != 0) {
                            ship[std::size_t((originY + shapeY[type][k] + y) * size + originX + sx +
                                             x)] = 1;
                        }
                    }
                }
            }
        }
        // Flood fill from the first solid pixel; every solid pixel must be reached.
        const auto first = std::find(ship.begin(), ship.end(), 1);
        ASSERT_NE(first, ship.end());
        std::vector<int> stack{int(first - ship.begin())};
        ship[std::size_t(stack.back())] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int next : {at - 1, at + 1, at - size, at + size}) {
                if (next >= 0 && next < size * size && ship[std::size_t(next)] == 1) {
                    ship[std::size_t(next)] = 2;
                    stack.push_back(next);
                }
            }
        }
        EXPECT_EQ(std::count(ship.begin(), ship.end(), 1), 0)
            << "ship type " << type << " falls apart into separate dots";
    }
}

// Invaders stand 60 pixels apart across and 40 down, drawn 4 pixels right of their x: both
// frames must fit that cell so neighbours never overlap.
TEST(Images, InvaderFramesFitTheFormationCell) {
    const BuildOutput dir;
    for (const char* file : {"en1.png", "en1-2.png"}) {
        const Picture p = Decode(fs::path(dir.Str()) / file);
        ASSERT_FALSE(p.rgba.empty()) << file;
        int left = p.width, right = -1, top = p.height, bottom = -1;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.Alpha(x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_LT(right - left + 1, 60) << file;
        EXPECT_LT(bottom - top + 1, 40) << file;
    }
}

TEST(Sounds, EverySoundIsPcmOfItsLengthAndNeverClips) {
    const BuildOutput dir;
    for (const SoundCase& c : soundCases) {
        const Wav w = ReadWav(fs::path(dir.Str()) / c.file);
        ASSERT_TRUE(w.valid) << c.file << " is not a readable WAV file";
        EXPECT_EQ(w.format, 1) << c.file << " is not PCM";
        EXPECT_EQ(w.bits, 16) << c.file;
        EXPECT_EQ(w.rate, 44100) << c.file;
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << c.file;
        EXPECT_GE(w.Seconds(), c.minSeconds) << c.file;
        EXPECT_LE(w.Seconds(), c.maxSeconds) << c.file;
        // Peak at most -0.9 dBFS: nothing reaches full scale.
        EXPECT_LT(w.Peak(), 0.9) << c.file << " clips";
        EXPECT_GT(w.Rms(), 0.01) << c.file << " is silent";
    }
}

// Effects must sit above the music; the five tracks grow louder band by band; and each track
// ends where it begins, so the game's restart of a finished track sounds like a loop.
TEST(Sounds, MusicSitsBelowEffectsRisesByBandAndLoops) {
    const BuildOutput dir;
    double quietestEffect = 1.0;
    for (const char* file : {"shot.wav", "bomb.wav", "exshot.wav"}) {
        quietestEffect = std::min(quietestEffect, ReadWav(fs::path(dir.Str()) / file).Rms());
    }
    double previous = 0.0;
    for (const char* file : {"bgm0.wav", "bgm1.wav", "bgm2.wav", "bgm3.wav", "bgm4.wav"}) {
        const Wav w = ReadWav(fs::path(dir.Str()) / file);
        ASSERT_TRUE(w.valid) << file;
        // At least 3 dB under the quietest effect.
        EXPECT_LT(w.Rms(), quietestEffect * 0.71) << file;
        EXPECT_GT(w.Rms(), previous) << file << " is not more intense than the band before";
        previous = w.Rms();
        int largestStep = 0;
        for (std::size_t i = 1; i < w.samples.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(w.samples[i] - w.samples[i - 1]));
        }
        const int wrapStep = std::abs(w.samples.front() - w.samples.back());
        EXPECT_LE(wrapStep, largestStep) << file << " jumps where it loops";
        EXPECT_GT(std::abs(w.samples.front()), 0) << file << " starts from silence, not a loop";
    }
}

TEST(AssetFiles, AnotherRunWritesTheSameBytesAsTheBuild) {
    const BuildOutput first;
    TempDir second("second");
    ASSERT_TRUE(WriteAllAssets(second.Str()));
    std::vector<std::string> names = ImageFileNames();
    for (const std::string& name : SoundFileNames()) {
        names.push_back(name);
    }
    for (const std::string& name : names) {
        const auto a = ReadBytes(fs::path(first.Str()) / name);
        const auto b = ReadBytes(fs::path(second.Str()) / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between the build's run and this one";
    }
}

} // namespace
