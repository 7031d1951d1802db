// The player's controls around the window's loop (dummy video, dummy audio): pause from every
// source with the sound held, volume keys kept in the settings file across a restart, screenshots
// of the picture alone, and where the picture goes in a window of any size.
#include "kit/backend.h"
#include "kit/sdl/controls.h"
#include "kit/sdl/screen.h"

#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Drives the SDL backend as the program's loop does and reads the results from outside. A test
// pushes events into SDL's queue, Passes lets the backend handle them, and DrawFrame counts itself
// here and draws one box of a known colour. The effect is then read from this count, the mixer,
// the settings, the saved files or the window's pixels. The fixture gives each test a game
// directory of its own and starts and stops the backend in it. The placement arithmetic is tested
// by itself, without a window.
int framesRun = 0;

// The numbers are two corners, (100, 100) and (200, 150), not a corner and a size. Later tests
// look for this colour, 0x0AC81E, inside the box and for black outside it. Returning true keeps
// the loop going.
bool DrawFrame() {
    ++framesRun;
    kit::sdlBackend.clear({0, 0, 0});
    kit::sdlBackend.drawBox(100, 100, 200, 150, {10, 200, 30}, true);
    return true;
}

// Passes of the loop after the waits a native loop makes; the Frames they ran.
int Passes(int count) {
    // The difference is returned, so Frames run earlier in the test do not count.
    const int before = framesRun;
    for (int i = 0; i < count; ++i) {
        kit::sdlBackend.waitForPass();
        EXPECT_TRUE(kit::sdlBackend.pass(DrawFrame));
    }
    return framesRun - before;
}

// The event is queued, not handled: nothing changes until the next pass. The rest of the event is
// zero, so it carries no modifiers and is not a repeat.
void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

// The event goes straight into the queue, so no controller has to be attached.
void PushPadStart() {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    SDL_PushEvent(&event);
}

class WindowControls : public ::testing::Test {
  protected:
    void SetUp() override {
        // copy_file without an overwrite option throws when the target exists, so the game
        // directory must not already hold this font.
        std::filesystem::copy_file(std::string(ZORBATHEX_DATA_DIR) + "/atari full.ttf",
                                   dir.Data("atari full.ttf"));
    }
    void Start() {
        framesRun = 0;
        ASSERT_TRUE(kit::sdlBackend.start(kit::RunPolicy{}));
        // Set only after a successful start, so that TearDown does not stop a backend that never
        // ran.
        started = true;
    }
    void Stop() {
        kit::sdlBackend.stop();
        started = false;
    }
    // Runs before the members are destroyed, so the backend stops while its directory still
    // exists.
    void TearDown() override {
        if (started) {
            Stop();
        }
    }

    test::GameDir dir;
    // Must be declared after dir: it is built from dir's path, and being destroyed first it ends
    // before the directory object does.
    test::ScopedCwd cwd{dir.Path()};
    bool started = false;
};

} // namespace

TEST_F(WindowControls, PKeyPauseKeyAndPadStartPauseTheFramesAndTheSound) {
    Start();
    const int music = kit::sdlBackend.loadSound("data/bgm0.wav");
    ASSERT_GE(music, 0);
    ASSERT_GT(Passes(1), 0);
    struct Source {
        const char* name;
        void (*press)();
    };
    const Source sources[] = {
        {"P", [] { PushKey(SDLK_p); }},
        {"Pause", [] { PushKey(SDLK_PAUSE); }},
        {"pad Start", PushPadStart},
        {"P then Pause", [] { PushKey(SDLK_p); }},
    };
    // Each source pauses and the next one in the list resumes: P is undone by Pause, Pause by pad
    // Start, pad Start by P. The last entry wraps round to the first.
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        const Source& s = sources[i];
        kit::sdlBackend.playSound(music);
        // With -1 the mixer returns the number of paused channels. The sound has to be playing
        // before the press, because only an active channel can be held.
        ASSERT_EQ(Mix_Paused(-1), 0) << s.name;
        s.press();
        // Zero over three passes means that the first one already handled the press before it
        // would have run a Frame.
        EXPECT_EQ(Passes(3), 0) << s.name << ": no Frame while paused";
        EXPECT_GE(Mix_Paused(-1), 1) << s.name << ": the sound holds";
        // Any of the three resumes, whichever paused.
        sources[(i + 1) % std::size(sources)].press();
        // Exactly one: the pass that handles the press runs a Frame, and the passes spent paused
        // are not made up for.
        EXPECT_EQ(Passes(1), 1) << s.name << ": resumes at once";
        EXPECT_EQ(Mix_Paused(-1), 0) << s.name;
        kit::sdlBackend.stopSound(music);
    }
}

TEST_F(WindowControls, VolumeAndMuteAreKeptAcrossARestartAndABadFileStartsWithDefaults) {
    // A colon stands where the settings format wants an equals sign, so the line is reported and
    // the volume stays at its default.
    dir.WriteFile("data/settings.txt", "volume: loud\n");
    testing::internal::CaptureStderr();
    Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "zorbathex: data/settings.txt: line 1: expected 'name = value'\n");
    EXPECT_TRUE(kit::CurrentSettings() == kit::Settings{});
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);

    struct Step {
        SDL_Keycode key;
        int volume;
        bool mute;
        // The volume is a percentage scaled to the mixer's 128 steps: 90 gives 115.2, held as 115,
        // and 80 gives 102.4, held as 102. Mute sets the mixer to 0 but leaves the percentage
        // alone.
        int mixerVolume;
    };
    const Step steps[] = {
        {SDLK_MINUS, 90, false, 115},    {SDLK_KP_MINUS, 80, false, 102},
        {SDLK_PLUS, 90, false, 115},     {SDLK_m, 90, true, 0},
        {SDLK_m, 90, false, 115},        {SDLK_m, 90, true, 0},
        {SDLK_MINUS, 80, false, 102}, // a step unmutes
        {SDLK_EQUALS, 90, false, 115},   {SDLK_KP_PLUS, 100, false, 128},
        {SDLK_KP_PLUS, 100, false, 128}, // no louder than 100
    };
    for (const Step& s : steps) {
        PushKey(s.key);
        Passes(1);
        EXPECT_EQ(kit::CurrentSettings().volume, s.volume) << SDL_GetKeyName(s.key);
        EXPECT_EQ(kit::CurrentSettings().mute, s.mute) << SDL_GetKeyName(s.key);
        EXPECT_EQ(Mix_MasterVolume(-1), s.mixerVolume) << SDL_GetKeyName(s.key);
    }
    // The steps above end at 100, so seven presses of 10 lead to 30. All of them and the mute wait
    // in the queue and are handled in one pass.
    for (int i = 0; i < 7; ++i) {
        PushKey(SDLK_MINUS);
    }
    // Mute comes last because a volume step after it would unmute.
    PushKey(SDLK_m);
    Passes(1);
    Stop();

    testing::internal::CaptureStderr();
    Start();
    testing::internal::GetCapturedStderr(); // the kept bad line is named again
    EXPECT_EQ(kit::CurrentSettings().volume, 30);
    EXPECT_TRUE(kit::CurrentSettings().mute);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    // The leading newline in the search means that the kept line is no longer the first line of
    // the file.
    EXPECT_NE(dir.ReadFile("data/settings.txt").find("\nvolume: loud\n"), std::string::npos)
        << "the line not understood is kept";
}

TEST_F(WindowControls, F12SavesThePictureAloneEvenWhilePaused) {
    Start();
    ASSERT_EQ(Passes(1), 1);
    PushKey(SDLK_p);
    // The pause takes hold in this pass, so both screenshots below are requested while paused.
    Passes(1);
    testing::internal::CaptureStderr();
    PushKey(SDLK_F12);
    PushKey(SDLK_F12);
    Passes(1);
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Data("screenshots"))) {
        shots.push_back(entry.path());
    }
    ASSERT_EQ(shots.size(), 2u) << "a second one in the same second gets its own name";
    EXPECT_NE(err.find("zorbathex: screenshot saved to data/screenshots/zorbathex-"),
              std::string::npos)
        << err;
    for (const auto& shot : shots) {
        EXPECT_EQ(shot.extension(), ".png");
        SDL_Surface* image = IMG_Load(shot.string().c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->w, 700);
        EXPECT_EQ(image->h, 700);
        // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, so the lambda
        // can index them directly.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
        const auto pixel = [rgba](int x, int y) {
            const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // The Frame's box, undimmed: the pause overlay is not part of the picture.
        EXPECT_EQ(pixel(150, 120), (std::array<int, 3>{10, 200, 30}));
        // Outside the box the Frame was cleared to black.
        EXPECT_EQ(pixel(300, 300), (std::array<int, 3>{0, 0, 0}));
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(image);
    }
}

// The names a screenshot may take in the coming seconds, as the game stamps them.
std::vector<std::string> StampsAround() {
    // Five names, from one second ago to three seconds ahead, so the clock may tick between making
    // the files and taking the screenshot.
    std::vector<std::string> stamps;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 3; ++t) {
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        stamps.push_back(std::string("zorbathex-") + stamp);
    }
    return stamps;
}

TEST_F(WindowControls, AScreenshotNeverReplacesAFileAndAFailedOneIsSaid) {
    Start();
    ASSERT_EQ(Passes(1), 1);
    const std::filesystem::path shots = dir.Data("screenshots");
    std::filesystem::create_directories(shots);
    // Another copy of the game took this second's name already.
    for (const std::string& stamp : StampsAround()) {
        // The text marks the file, so that an overwritten one can be told from an untouched one
        // below.
        std::ofstream(shots / (stamp + ".png")) << "another copy's";
    }
    testing::internal::CaptureStderr();
    PushKey(SDLK_F12);
    Passes(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("screenshot saved to"), std::string::npos) << err;
    int taken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        const std::string name = entry.path().filename().string();
        if (name.find("-2.png") != std::string::npos) {
            ++taken;
            // The size shows that the new file holds a picture and is not just an empty name.
            EXPECT_GT(std::filesystem::file_size(entry.path()), 100u);
        } else {
            EXPECT_EQ(dir.ReadFile("data/screenshots/" + name), "another copy's") << name;
        }
    }
    // One key press makes one new file, under the first free suffix, -2.
    EXPECT_EQ(taken, 1);

    // A write that fails (a full disk): nothing is left behind, and the player is told.
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    for (const std::string& stamp : StampsAround()) {
        // A directory sits at the temporary name the game would write to, so opening it as a file
        // fails. The entry inside keeps it from being removed as an empty directory. The backend
        // runs in this process, so getpid gives the number in that name.
        std::filesystem::create_directories(
            shots / ("." + stamp + "." + std::to_string(getpid()) + ".tmp") / "taken");
    }
    testing::internal::CaptureStderr();
    PushKey(SDLK_F12);
    Passes(1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot save the screenshot"), std::string::npos) << err;
    EXPECT_EQ(err.find("saved to"), std::string::npos) << err;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        // The blocking directories are still there, so only finished .png names are ruled out.
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
}

TEST(PicturePlacement, WholeMultiplesWhereTheWindowAllowsThem) {
    struct Case {
        int width, height;
        kit::Scaling scaling;
        SDL_Rect dest;
        int multiple;
        bool smooth;
    };
    using kit::Scaling;
    // The picture is 700 x 700 and is centred. At 1024 x 768, Sharp fills the height: 768 square,
    // (1024 - 768) / 2 = 128 from the left, and smooth because 768 / 700 is not whole. Integer
    // keeps 700 there, at 162 and 34. At 2560 x 1600 Integer fits two whole multiples, 1400, at
    // 580 and 100. The multiple does not go below 1, even where the picture is shrunk.
    const Case cases[] = {
        {700, 700, Scaling::Sharp, {0, 0, 700, 700}, 1, false},
        {700, 700, Scaling::Integer, {0, 0, 700, 700}, 1, false},
        {1400, 1400, Scaling::Sharp, {0, 0, 1400, 1400}, 2, false},
        {1024, 768, Scaling::Sharp, {128, 0, 768, 768}, 1, true},
        {1024, 768, Scaling::Integer, {162, 34, 700, 700}, 1, false},
        {1024, 768, Scaling::Stretch, {128, 0, 768, 768}, 1, false},
        {1920, 1080, Scaling::Sharp, {420, 0, 1080, 1080}, 1, true},
        {2560, 1600, Scaling::Sharp, {480, 0, 1600, 1600}, 2, true},
        {2560, 1600, Scaling::Integer, {580, 100, 1400, 1400}, 2, false},
        {3840, 2160, Scaling::Integer, {870, 30, 2100, 2100}, 3, false},
        {500, 400, Scaling::Integer, {50, 0, 400, 400}, 1, true}, // below 1x: sharp
        {400, 500, Scaling::Sharp, {0, 50, 400, 400}, 1, true},
        {0, 0, Scaling::Sharp, {0, 0, 1, 1}, 1, true}, // a minimised window
    };
    for (const Case& c : cases) {
        const kit::Placement p = kit::PlacePicture(c.width, c.height, c.scaling);
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 std::to_string(int(c.scaling));
        EXPECT_EQ(p.dest.x, c.dest.x) << name;
        EXPECT_EQ(p.dest.y, c.dest.y) << name;
        EXPECT_EQ(p.dest.w, c.dest.w) << name;
        EXPECT_EQ(p.dest.h, c.dest.h) << name;
        EXPECT_EQ(p.multiple, c.multiple) << name;
        EXPECT_EQ(p.smooth, c.smooth) << name;
    }
}

TEST_F(WindowControls, AResizedWindowShowsTheWholePictureWhereItBelongs) {
    Start();
    // SDL numbers windows from 1, so this is the backend's window as long as it is the first one
    // made.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    struct Case {
        int width, height;
        // inBox is the box's centre, (150, 125), moved into the window; border is a point in the
        // left bar. At 1400 x 1000 the picture is 1000 wide and starts at x = 200, so the centre
        // lands on (414, 178) in whole pixels, and x = 100 is in the bar.
        SDL_Point inBox, border;
    };
    // The box drawn at (100..200, 100..150) of the picture, centred: x' = left + x * scale.
    const Case cases[] = {
        {1400, 1000, {200 + 150 * 1000 / 700, 125 * 1000 / 700}, {100, 500}},
        {1500, 1400, {50 + 300, 250}, {10, 700}}, // sharp: exactly 2x, nearest
        {900, 600, {150 + 150 * 600 / 700, 125 * 600 / 700}, {100, 300}},
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.width, c.height);
        // Gives the size change passes in which to reach the backend and be drawn.
        Passes(3);
        // Pixels are read from the current render target, so it is set to the window, and the
        // viewport to the whole of it, to reach the bars as well.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetViewport(renderer, nullptr);
        const auto pixel = [renderer](SDL_Point at) {
            const SDL_Rect one{at.x, at.y, 1, 1};
            Uint32 value = 0;
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &value, 4);
            // The format leaves the top byte unused, so it is masked off before the colours are
            // compared.
            return value & 0xFFFFFF;
        };
        EXPECT_EQ(pixel(c.inBox), 0x0AC81Eu) << c.width << "x" << c.height;
        EXPECT_EQ(pixel(c.border), 0u) << c.width << "x" << c.height;
    }
}
