// kit_sdl.cpp -- the SDL2 backend: a resizable window showing the 700 x 700 picture scaled to fit,
// images through SDL_image, text through SDL_ttf, sounds through SDL_mixer, the 60 Hz pacing and
// the player's pause. This file starts and stops its parts (parts.h) and fills the table.
#include "kit/backend.h"
#include "kit/kit_setup.h"
#include "kit/os/paths.h"
#include "kit/sdl/controls.h"
#include "kit/sdl/overlay.h"
#include "kit/sdl/parts.h"

#include <SDL.h>

namespace kit {

namespace sdl {

namespace {

bool Start(const RunPolicy& policy) {
    if (!StartVideo()) {
        return false;
    }
    StartText(!policy.replayDrives);
    StartControls(PrefFolder());
    if (!OpenWindow(CurrentSettings().fullscreen)) {
        return false;
    }
    OpenAudio();
    ApplyVolume();
    StartLoop(policy.pauseOnFocusLoss, policy.replayDrives);
    return true;
}

void Stop() {
    StopText();
    ForgetImages();
    CloseAudio();
    CloseWindow();
    StopControls();
    StopVideo();
}

void ReadKeys(std::array<std::uint8_t, 256>& keys) {
    ReadLogicalKeys(keys);
}

} // namespace

} // namespace sdl

void ShowErrorBox(const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZORBATHEX", message, nullptr);
}

const Backend sdlBackend = {
    .showsPicture = true,
    .start = sdl::Start,
    .stop = sdl::Stop,
    .pass = sdl::Pass,
    .waitForPass = sdl::WaitForPass,
    .clear = sdl::Clear,
    .readKeys = sdl::ReadKeys,
    .loadGraph = sdl::LoadGraph,
    .drawGraph = sdl::DrawGraph,
    .drawRotaGraph = sdl::DrawRotaGraph,
    .drawBox = sdl::DrawBox,
    .drawText = sdl::DrawText,
    .loadSound = sdl::LoadSound,
    .playSound = sdl::PlaySound,
    .stopSound = sdl::StopSound,
    .soundState = sdl::SoundState,
};

} // namespace kit
