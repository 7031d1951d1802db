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
#include <utility>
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
    std::size_t samples; // the game times sounds by their length: it never changes
    bool music;
};

// Every sound the game loads, in its load order, with its length in samples at 44100 Hz.
const SoundCase soundCases[] = {
    {"shot.wav", 6174, false},   {"bomb.wav", 39690, false},  {"exshot.wav", 33075, false},
    {"quorv.wav", 92610, true},  {"bgm0.wav", 3024000, true}, {"bgm1.wav", 2731355, true},
    {"bgm2.wav", 2490353, true}, {"bgm3.wav", 2257920, true}, {"bgm4.wav", 2065171, true},
};

double Db(double level) {
    return 20.0 * std::log10(level);
}

// RMS level in dBFS of the samples [from, from + count).
double WindowDb(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return Db(std::max(1e-9, std::sqrt(sum / double(count)) / 32768.0));
}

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

struct Colour {
    double r, g, b; // 0..1
    double Luma() const {
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    }
    double Saturation() const {
        const double high = std::max({r, g, b}), low = std::min({r, g, b});
        return high > 0.0 ? (high - low) / high : 0.0;
    }
    double Hue() const { // degrees
        const double high = std::max({r, g, b}), low = std::min({r, g, b});
        const double span = high - low;
        if (span <= 0.0) {
            return 0.0;
        }
        double h = high == r   ? (g - b) / span
                   : high == g ? 2.0 + (b - r) / span
                               : 4.0 + (r - g) / span;
        h *= 60.0;
        return h < 0.0 ? h + 360.0 : h;
    }
};

Colour At(const Picture& p, int x, int y) {
    const std::size_t i = std::size_t(y * p.width + x) * 4;
    return {p.rgba[i] / 255.0, p.rgba[i + 1] / 255.0, p.rgba[i + 2] / 255.0};
}

double MeanLuma(const Picture& p) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.Alpha(x, y) != 0) {
                sum += At(p, x, y).Luma();
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 0.0;
}

double HueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

// The backdrops are drawn 4.3 times larger behind everything: they stay dark and grey, and are
// drawn in flat areas, since a single-pixel dither becomes a field of blotches at that scale.
TEST(Images, EarthBackdropsAreDarkAndFreeOfDithers) {
    const BuildOutput dir;
    for (const char* file : {"earth1.png", "earth2.png"}) {
        const Picture p = Decode(fs::path(dir.Str()) / file);
        ASSERT_FALSE(p.rgba.empty()) << file;
        EXPECT_LE(MeanLuma(p), 0.15) << file << " is too bright";
        int opaque = 0, lone = 0;
        for (int y = 1; y + 1 < p.height; ++y) {
            for (int x = 1; x + 1 < p.width; ++x) {
                if (p.Alpha(x, y) == 0) {
                    continue;
                }
                ++opaque;
                const std::size_t at = std::size_t(y * p.width + x) * 4;
                bool alone = true;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const std::size_t n = std::size_t((y + dy) * p.width + x + dx) * 4;
                    alone = alone &&
                            !std::equal(p.rgba.begin() + long(at), p.rgba.begin() + long(at) + 4,
                                        p.rgba.begin() + long(n));
                }
                lone += alone;
            }
        }
        EXPECT_LT(lone, opaque / 100) << file << " has single-pixel dithers";
    }
}

// Enemy bullets must never be mistaken for the player's shots: warm or white, at least 45 degrees
// of hue from the shot, ringed by a dark outline, and brighter than the clouds they fly past.
TEST(Images, EnemyBulletsStandApartFromShotsAndScenery) {
    const BuildOutput dir;
    const Picture shot = Decode(fs::path(dir.Str()) / "shot.png");
    ASSERT_FALSE(shot.rgba.empty());
    double shotHue = 0.0;
    int coloured = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Colour c = At(shot, x, y);
            if (shot.Alpha(x, y) != 0 && c.Saturation() > 0.3) {
                shotHue += c.Hue();
                ++coloured;
            }
        }
    }
    ASSERT_GT(coloured, 0);
    shotHue /= coloured;
    const Picture cloud = Decode(fs::path(dir.Str()) / "cloud.png");
    ASSERT_FALSE(cloud.rgba.empty());
    double cloudBrightest = 0.0;
    for (int y = 0; y < cloud.height; ++y) {
        for (int x = 0; x < cloud.width; ++x) {
            if (cloud.Alpha(x, y) != 0) {
                cloudBrightest = std::max(cloudBrightest, At(cloud, x, y).Luma());
            }
        }
    }
    for (const char* file : {"es.png", "es2.png", "es3.png", "es4.png"}) {
        const Picture p = Decode(fs::path(dir.Str()) / file);
        ASSERT_FALSE(p.rgba.empty()) << file;
        EXPECT_LT(cloudBrightest, MeanLuma(p)) << "the cloud outshines " << file;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.Alpha(x, y) == 0) {
                    continue;
                }
                const Colour c = At(p, x, y);
                if (c.Saturation() > 0.3 && c.Luma() > 0.15) {
                    ASSERT_GE(HueDistance(c.Hue(), shotHue), 45.0)
                        << file << " at " << x << "," << y << " has the shot's hue";
                }
                const bool edge = p.Alpha(x - 1, y) == 0 || p.Alpha(x + 1, y) == 0 ||
                                  p.Alpha(x, y - 1) == 0 || p.Alpha(x, y + 1) == 0;
                if (edge) {
                    ASSERT_LT(c.Luma(), 0.1)
                        << file << " at " << x << "," << y << " is not outlined";
                }
            }
        }
    }
}

// Any of the dot's four quarters may end up on top in any 4 x 4 cell of the hull, so they must be
// alike: then the hull reads as one surface, not as stripes, whatever order the dots are drawn in.
TEST(Images, TheShipDotsQuartersAreAlike) {
    const BuildOutput dir;
    const Picture dot = Decode(fs::path(dir.Str()) / "plp.png");
    ASSERT_FALSE(dot.rgba.empty());
    std::vector<std::array<unsigned char, 4>> colours;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::size_t at = std::size_t((28 + y) * dot.width + 28 + x) * 4;
            const std::size_t same = std::size_t((28 + y % 4) * dot.width + 28 + x % 4) * 4;
            EXPECT_TRUE(std::equal(dot.rgba.begin() + long(at), dot.rgba.begin() + long(at) + 4,
                                   dot.rgba.begin() + long(same)))
                << "dot pixel " << x << "," << y;
            std::array<unsigned char, 4> c{};
            std::copy(dot.rgba.begin() + long(at), dot.rgba.begin() + long(at) + 4, c.begin());
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
                colours.push_back(c);
            }
        }
    }
    EXPECT_EQ(colours.size(), 2u) << "the hull is one colour with one accent";
}

// The mix adds up to three buffers of each effect and one track; its headroom counts on effects
// peaking at -10 dBFS at most and the music at -3 dBFS.
TEST(Sounds, EverySoundIsPcmOfItsExactLengthAndPeaksWhereTheMixExpects) {
    const BuildOutput dir;
    for (const SoundCase& c : soundCases) {
        const Wav w = ReadWav(fs::path(dir.Str()) / c.file);
        ASSERT_TRUE(w.valid) << c.file << " is not a readable WAV file";
        EXPECT_EQ(w.format, 1) << c.file << " is not PCM";
        EXPECT_EQ(w.bits, 16) << c.file;
        EXPECT_EQ(w.rate, 44100) << c.file;
        EXPECT_EQ(w.channels, 1) << c.file;
        EXPECT_EQ(w.samples.size(), c.samples) << c.file << " changed length";
        const double peakDb = Db(w.Peak());
        if (c.music) {
            EXPECT_LE(peakDb, -3.0) << c.file;
        } else {
            EXPECT_LE(peakDb, -10.0 + 0.01) << c.file;
            EXPECT_GE(peakDb, -13.0) << c.file << " is too quiet";
        }
        EXPECT_GT(w.Rms(), 0.01) << c.file << " is silent";
    }
}

// The gun restarts every other Frame, so its character is all in its first 30 ms, and a buffer is
// reused 100 ms after it started: by then the shot is silent and its cut goes unheard. The
// explosion, restarted many Frames running, has a short loud onset over a quieter body.
TEST(Sounds, EffectsSuitHowTheGameRestartsThem) {
    const BuildOutput dir;
    const Wav shot = ReadWav(fs::path(dir.Str()) / "shot.wav");
    ASSERT_TRUE(shot.valid);
    double all = 0.0, early = 0.0;
    for (std::size_t i = 0; i < shot.samples.size(); ++i) {
        const double e = double(shot.samples[i]) * shot.samples[i];
        all += e;
        early += i < 1323 ? e : 0.0;
    }
    EXPECT_GT(early / all, 0.9) << "the shot's energy is not in its first 30 ms";
    for (std::size_t i = 4410; i < shot.samples.size(); ++i) {
        ASSERT_EQ(shot.samples[i], 0) << "the shot still sounds " << i << " samples in";
    }

    const Wav bomb = ReadWav(fs::path(dir.Str()) / "bomb.wav");
    ASSERT_TRUE(bomb.valid);
    std::vector<double> tens; // 10 ms windows
    for (std::size_t at = 0; at + 441 <= bomb.samples.size(); at += 441) {
        tens.push_back(WindowDb(bomb.samples, at, 441));
    }
    const auto loudest = std::max_element(tens.begin(), tens.end());
    EXPECT_LT(loudest - tens.begin(), 2) << "the explosion's loudest moment is not its onset";
    EXPECT_LT(tens[5], *loudest - 6.0) << "the explosion's onset is not short";
}

// The music sits near the effects (about -18 dB RMS) and grows louder band by band; each track
// starts and ends at zero through a short fade, so the restart after an ended track is silent.
TEST(Sounds, MusicLevelRisesByBandAndTracksFadeAtBothEnds) {
    const BuildOutput dir;
    double previous = -100.0;
    for (const char* file : {"bgm0.wav", "bgm1.wav", "bgm2.wav", "bgm3.wav", "bgm4.wav"}) {
        const Wav w = ReadWav(fs::path(dir.Str()) / file);
        ASSERT_TRUE(w.valid) << file;
        const double rmsDb = Db(w.Rms());
        EXPECT_GT(rmsDb, -21.5) << file;
        EXPECT_LT(rmsDb, -16.5) << file;
        EXPECT_GT(rmsDb, previous + 0.2) << file << " is not more intense than the band before";
        previous = rmsDb;
        EXPECT_EQ(w.samples.front(), 0) << file;
        EXPECT_EQ(w.samples.back(), 0) << file;
        // Over the first and last millisecond the level grows from zero no faster than a
        // 4 ms fade of a -3 dBFS peak allows.
        for (std::size_t i = 0; i < 44; ++i) {
            const int bound = int(i + 1) * 140;
            EXPECT_LE(std::abs(w.samples[i]), bound) << file << " starts with a click";
            EXPECT_LE(std::abs(w.samples[w.samples.size() - 1 - i]), bound)
                << file << " ends with a click";
        }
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
