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

namespace kit::sdl {

namespace {

bool Start(bool pauseWhenUnfocused) {
    if (!StartVideo()) {
        return false;
    }
    // A replay runs with nobody to dismiss a message box: exactly when it does not pause.
    StartText(pauseWhenUnfocused);
    StartControls(PrefFolder());
    if (!OpenWindow(CurrentSettings().fullscreen)) {
        return false;
    }
    OpenAudio();
    ApplyVolume();
    StartLoop(pauseWhenUnfocused);
    return true;
}

void Stop() {
    StopText();
    ForgetImages();
    CloseAudio();
    ForgetOverlayTexts();
    CloseWindow();
    StopControls();
    StopVideo();
}

void ReadKeys(std::array<std::uint8_t, 256>& keys) {
    ReadLogicalKeys(keys);
}

} // namespace

} // namespace kit::sdl

namespace kit {

void ShowErrorBox(const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZORBATHEX", message, nullptr);
}

const Backend sdlBackend = {
    sdl::Start,    sdl::Stop,      sdl::Pass,      sdl::WaitForPass,      sdl::Clear,
    sdl::ReadKeys, sdl::LoadImage, sdl::DrawImage, sdl::DrawImageRotated, sdl::Rect,
    sdl::Text,     sdl::LoadSound, sdl::PlaySound, sdl::StopSound,        sdl::SoundState};

} // namespace kit
