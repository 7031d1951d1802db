// A virtual pad in the SDL backend (dummy video): its buttons and stick reach the recorded replay
// as the logical keys, and unplugging it mid-game does not stop the game.
#include "kit/backend.h"
#include "kit/kit_setup.h"
#include "kit/sdl/gamepad.h"

#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int AttachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "zorbathex test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        return device;
    }
    // Buttons and axes numbered as SDL numbers the controller's own.
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",zorbathex test pad,a:b0,b:b1,back:b4,start:b6,leftx:a0,lefty:a1,"
                                "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,";
    SDL_GameControllerAddMapping(mapping.c_str());
    return device;
}

int framesRun = 0;

bool CountedFrame() {
    ++framesRun;
    return kit::BeginFrame();
}

// Passes of the window's loop until one has run a Frame (the events are handled before it).
bool RunOneFrame() {
    const int before = framesRun;
    while (framesRun == before) {
        kit::sdlBackend.waitForPass();
        if (!kit::sdlBackend.pass(CountedFrame)) {
            return false;
        }
    }
    return true;
}

// The game in the SDL backend (dummy video), in a fresh folder that holds the font, recording
// its keys. Start it once the test has its pads ready.
struct PadGame {
    test::GameDir dir;
    test::ScopedCwd cwd{dir.Path()};
    kit::Replay recorded;

    PadGame() {
        std::filesystem::copy_file(std::string(ZORBATHEX_DATA_DIR) + "/atari full.ttf",
                                   dir.Data("atari full.ttf"));
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS,
                    "1"); // the dummy window has no focus
    }

    bool Start() {
        kit::Setup setup;
        setup.backend = &kit::sdlBackend;
        setup.seed = 5;
        setup.record = &recorded;
        return kit::Start(setup);
    }

    // The recorded keys, one mask a Frame.
    std::vector<std::uint8_t> KeysPerFrame() const {
        std::vector<std::uint8_t> keys;
        for (const kit::ReplayRun& run : recorded.runs) {
            keys.insert(keys.end(), run.count, run.keys);
        }
        return keys;
    }
};

// Key masks as text, so a failure shows where the Frames part.
std::string AsText(const std::vector<std::uint8_t>& masks) {
    std::string t;
    for (std::uint8_t m : masks) {
        t += std::to_string(m) + " ";
    }
    return t;
}

// One stretch of Frames with the pad held in one way.
struct Stretch {
    int frames;
    int button;    // SDL_CONTROLLER_BUTTON_*, or -1 for none
    Sint16 stickX; // left stick
    Sint16 stickY;
    std::uint8_t expected; // ReplayKey bits recorded once the pad state has arrived
};

} // namespace

TEST(Gamepad, VirtualPadIsRecordedAsLogicalKeysAndMayBeUnplugged) {
    PadGame game;
    ASSERT_TRUE(game.Start());
    const int device = AttachPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);

    const Stretch stretches[] = {
        {3, -1, 0, 0, 0},
        {4, SDL_CONTROLLER_BUTTON_A, 0, 0, kit::ReplayZ},
        {4, SDL_CONTROLLER_BUTTON_B, 0, 0, kit::ReplayX},
        {4, SDL_CONTROLLER_BUTTON_BACK, 0, 0, kit::ReplayR},
        {4, -1, -32768, 0, kit::ReplayLeft},
        {4, SDL_CONTROLLER_BUTTON_A, 32767, 32767,
         kit::ReplayZ | kit::ReplayRight | kit::ReplayDown},
        {4, -1, 3000, -3000, 0}, // inside the dead zone
        {4, -1, 0, -20000, kit::ReplayUp},
        {4, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, kit::ReplayLeft},
        {4, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, kit::ReplayUp},
    };
    std::vector<std::uint8_t> expected;
    for (const Stretch& s : stretches) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            SDL_JoystickSetVirtualButton(joystick, b, b == s.button ? 1 : 0);
        }
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, s.stickX);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, s.stickY);
        for (int f = 0; f < s.frames; ++f) {
            ASSERT_TRUE(RunOneFrame());
            expected.push_back(s.expected);
        }
    }
    EXPECT_EQ(kit::OpenGamepadCount(), 1);

    // Unplugged while A is held: the game runs on, and nothing stays held.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(RunOneFrame());
    expected.push_back(kit::ReplayZ);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    for (int f = 0; f < 5; ++f) {
        ASSERT_TRUE(RunOneFrame());
        expected.push_back(0);
    }
    EXPECT_EQ(kit::OpenGamepadCount(), 0);
    kit::End();

    EXPECT_EQ(AsText(game.KeysPerFrame()), AsText(expected));
}

// A pad plugged in before the game starts plays: the held button reaches every Frame's keys once
// the window shows its first picture, however late the pads are started.
TEST(Gamepad, APadPluggedInBeforeTheStartPlays) {
    PadGame game;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = AttachPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1); // X, held from the start

    ASSERT_TRUE(game.Start());
    constexpr int Frames = 6;
    for (int f = 0; f < Frames; ++f) {
        ASSERT_TRUE(RunOneFrame());
    }
    EXPECT_EQ(kit::OpenGamepadCount(), 1);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    kit::End(); // SDL_Quit: the joystick subsystem this test started ends too

    const std::string got = AsText(game.KeysPerFrame());
    // The first Frame is drawn before the pads start; every later one holds X.
    const std::string expected = AsText(std::vector<std::uint8_t>(Frames - 1, kit::ReplayX));
    ASSERT_GE(got.size(), expected.size()) << got;
    EXPECT_EQ(got.substr(got.size() - expected.size()), expected) << "recorded: " << got;
}

namespace {

// A plain virtual joystick: SDL has no mapping for it, so only a mappings file makes it a pad.
// Vendor and product ids give it a GUID of the usual form, as real pads have.
int AttachPlainJoystick(const char* name, Uint16 product) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.vendor_id = 0x1209;
    desc.product_id = product;
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

std::string GuidOf(int device) {
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    return guid;
}

} // namespace

// The player's gamecontrollerdb.txt turns two unknown joysticks into pads, with its own button
// numbers, and both pads together drive the one player.
TEST(Gamepad, TheUserMappingsFileMakesPadsAndAllPadsPlayAsOne) {
    test::GameDir dir;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int first = AttachPlainJoystick("zorbathex plain stick one", 0x7a01);
    const int second = AttachPlainJoystick("zorbathex plain stick two", 0x7a02);
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(first)) << "SDL must not know this joystick by itself";

    // A mapping file as players download them: one line per pad, filtered by platform.
    const std::filesystem::path file = dir.Data("gamecontrollerdb.txt");
    {
        std::ofstream out(file);
        out << "# user mappings\n";
        for (const int device : {first, second}) {
            out << GuidOf(device)
                << ",zorbathex plain stick,a:b3,b:b2,back:b1,start:b0,leftx:a0,lefty:a1,"
                << "dpleft:b4,dpright:b5,dpup:b6,dpdown:b7,platform:" << SDL_GetPlatform() << ",\n";
        }
    }
    kit::StartGamepads(file);
    EXPECT_EQ(kit::OpenGamepadCount(), 2);

    SDL_Joystick* one = SDL_JoystickOpen(first);
    SDL_Joystick* two = SDL_JoystickOpen(second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    struct Case {
        int oneButton, twoButton; // joystick buttons held, -1 for none
        Sint16 twoStickY;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {-1, -1, 0, 0},
        {3, -1, 0, kit::ReplayZ},                       // the file's a:b3, not button 0
        {0, -1, 0, 0},                                  // b0 is Start here: no logical key
        {3, 4, 0, kit::ReplayZ | kit::ReplayLeft},      // one pad fires, the other steers
        {-1, 2, 32767, kit::ReplayX | kit::ReplayDown}, // the second pad alone
        {1, 1, 0, kit::ReplayR},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < 8; ++b) {
            SDL_JoystickSetVirtualButton(one, b, b == c.oneButton ? 1 : 0);
            SDL_JoystickSetVirtualButton(two, b, b == c.twoButton ? 1 : 0);
        }
        SDL_JoystickSetVirtualAxis(two, 1, c.twoStickY);
        SDL_GameControllerUpdate();
        EXPECT_EQ(int(kit::GamepadKeys()), int(c.expected))
            << "buttons " << c.oneButton << " and " << c.twoButton;
    }
    SDL_JoystickClose(one);
    SDL_JoystickClose(two);
    kit::StopGamepads();
    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(first);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
