// kit_sdl.cpp -- the SDL2 backend: a resizable window showing the 700 x 700 picture scaled to fit,
// images through SDL_image, text through SDL_ttf, sounds through SDL_mixer, the 60 Hz pacing and
// the player's pause.
#include "kit/backend.h"
#include "kit/os/mapped_file.h"
#include "kit/os/paths.h"
#include "kit/os/wav_length.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/glyph_atlas.h"
#include "kit/sdl/mixer_limiter.h"
#include "kit/sdl/pacing.h"

#include "kit/kit_setup.h"
#include "kit/sdl/controls.h"
#include "kit/sdl/overlay.h"
#include "kit/sdl/screen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace sdl_impl {

using namespace kit;

constexpr int ScreenSize = 700;
constexpr const char* FontName = "data/atari full.ttf";
constexpr const char* IconName = "data/icons/zorbathex-64.png";
constexpr int BuffersPerSound = 3;
constexpr int MaxSounds = 32;
constexpr int SoundRate = 44100; // the format every sound of data/ is stored in
constexpr int SoundChannels = 1;
constexpr int TextCacheFrames = 120; // a text unused this long is let go
// Headroom and makeup gain of the mix. Every sound enters the mixer at a quarter of its level, so
// SDL_mixer's 16-bit sum cannot saturate: the most that can sound at once is three buffers of
// each effect (peaks at most -10 dBFS) and one music track (at most -3 dBFS), 0.89 of full scale
// at a quarter. The post-mix stage then restores the level and limits the peaks of the sum.
constexpr int ChunkVolume = MIX_MAX_VOLUME / 4;
constexpr float MixGain = 4.0f;
constexpr int MinimumWindow = 350; // half size: the 16 px texts still readable
constexpr std::uint64_t IndicatorMs = 1000;

struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

struct Image {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    SDL_Rect visible{}; // the smallest rectangle holding every texel that is not transparent
};

struct CachedText {
    Texture texture;
    std::uint64_t lastUsed = 0;
};

using TextKey = std::tuple<std::string, int, std::uint32_t>;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
bool audioOpen = false;
bool restStarted = false; // StartTheRest has run
bool focused = true;
bool pauseUnfocused = true;
bool pausedByPlayer = false; // P, Pause or a pad's Start
bool soundPaused = false;
std::uint64_t indicatorUntil = 0; // SDL ticks until which the volume shows
bool fontMissing = false;
std::uint64_t nextFrameAt = 0; // performance-counter time the next Frame may start
std::uint64_t frameTicks = 0;
std::vector<Image> images;
std::vector<Mix_Chunk*> sounds;
std::vector<MappedFile> soundFiles; // the mapped files the chunks play from, kept till Stop
std::array<int, MaxSounds> nextBuffer{};
std::map<int, TTF_Font*> fonts;
std::string fontFile;                    // the font found in the data folder
std::map<int, GlyphAtlas> glyphAtlases;  // per font size, made at its first text (maybe empty)
std::map<TextKey, CachedText> textCache; // texts the glyph atlases cannot draw
std::uint64_t drawnFrames = 0;
LimiterState limiterState;
LimiterSettings limiterSettings;
int mixChannels = 2;
int chunkVolume = MIX_MAX_VOLUME; // ChunkVolume once the limiter is in place

// Crisp text: mono hinting (and solid rendering) keep strokes on whole pixels, where smooth
// hinting and blending give 2-pixel grey strokes at 16 px.
TTF_Font* OpenFont(int size) {
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
    if (font != nullptr) {
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
    }
    return font;
}

void ShowFontFailure() {
    std::fprintf(stderr, "zorbathex: cannot load the font %s; the game runs without text\n",
                 fontFile.c_str());
    // Shown once, before the window opens; the game then runs on without text. A replay runs
    // with nobody to dismiss the box, so it only gets the line above.
    if (pauseUnfocused) { // false exactly when a replay drives the game
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", "フォント読込失敗", nullptr);
    }
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// True where a window needs an X or Wayland display and none is named: SDL would then fall back
// to a driver nobody can see. A driver chosen on purpose (SDL_VIDEODRIVER: the tests, kmsdrm on a
// console) is taken as it is.
bool NoDisplayNamed() {
#if defined(_WIN32) || defined(__APPLE__) || defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    return false;
#else
    return !IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
#endif
}

// Runs on the audio thread after SDL_mixer has summed the channels.
void LimitMix(void*, Uint8* stream, int bytes) {
    const auto frames = std::size_t(bytes) / (sizeof(std::int16_t) * std::size_t(mixChannels));
    LimitFrames(limiterState, limiterSettings, reinterpret_cast<std::int16_t*>(stream), frames,
                mixChannels);
}

void OpenAudio() {
    // No device is no error: the game runs on silently, every sound an invalid handle.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    // The device takes the sounds' own format (16-bit mono at 44.1 kHz) and SDL converts its
    // output for the hardware: the chunks then load as they are stored, without a converted
    // copy of every sample, which halves the music's memory and its load time.
    if (Mix_OpenAudioDevice(SoundRate, AUDIO_S16SYS, SoundChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(MaxSounds * BuffersPerSound);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS) {
        limiterState = LimiterState{};
        limiterSettings = MixLimiterSettings(rate, MixGain);
        mixChannels = channels;
        chunkVolume = ChunkVolume;
        Mix_SetPostMix(LimitMix, nullptr);
    }
    audioOpen = true;
}

void ApplyVolume() {
    if (audioOpen) {
        const Settings& s = CurrentSettings();
        Mix_MasterVolume(s.mute ? 0 : s.volume * MIX_MAX_VOLUME / 100);
    }
}

// What the first picture does not need starts once it is shown: the pads (SDL announces those
// already plugged in when its controller support starts, and they are opened before the next
// Frame reads the keys) and the desktop icon, whose absence the window survives anyway.
void StartTheRest() {
    restStarted = true;
    StartPads();
    if (SDL_Surface* icon = IMG_Load(Utf8(DataFile(IconName)).c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// A software renderer (Mesa's llvmpipe) takes megabytes of scratch memory for every picture and
// frees them when it is shown. The C library would hand that memory back to the system each time
// and fault it in again for the next picture, a millisecond or more a Frame: keep it.
void KeepScratchMemory() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

bool Start(bool pauseWhenUnfocused) {
    KeepScratchMemory();
    pauseUnfocused = pauseWhenUnfocused;
    restStarted = false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Asked before SDL tries its drivers, which print their own complaints on the way.
    if (NoDisplayNamed()) {
        std::fprintf(stderr, "zorbathex: no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set; SDL_VIDEODRIVER chooses a driver); "
                             "--headless --replay FILE runs without one\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "zorbathex: cannot start the video: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    fontFile = Utf8(DataFile(FontName));
    if (TTF_Init() != 0) {
        fontMissing = true;
    } else if (TTF_Font* probe = OpenFont(16)) {
        fonts[16] = probe;
    } else {
        fontMissing = true;
    }
    if (fontMissing) {
        ShowFontFailure();
    }
    StartControls(PrefFolder());
#ifdef __EMSCRIPTEN__
    // The page scales the 700 x 700 canvas to its window, sharp and letter-boxed.
    const Uint32 windowFlags = 0;
#else
    const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (CurrentSettings().fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    // Nothing is drawn with depth: without a depth buffer, an OpenGL renderer may take its
    // faster paths for screen-aligned sprites.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window = SDL_CreateWindow("ZORBATHEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenSize, ScreenSize, windowFlags);
    if (window == nullptr) {
        std::fprintf(stderr, "zorbathex: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "zorbathex: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, MinimumWindow, MinimumWindow);
    // The picture keeps its 700 x 700 shape in any window, letter-boxed (screen.cpp).
    if (!StartScreen(renderer)) {
        std::fprintf(stderr, "zorbathex: cannot draw off-screen: %s\n", SDL_GetError());
        return false;
    }
    if (!StartBatch(renderer)) {
        std::fprintf(stderr, "zorbathex: no memory to draw with\n");
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    OpenAudio();
    ApplyVolume();
    frameTicks = SDL_GetPerformanceFrequency() / 60;
    nextFrameAt = SDL_GetPerformanceCounter();
    focused = true;
    pausedByPlayer = false;
    soundPaused = false;
    indicatorUntil = 0;
    return true;
}

void Stop() {
    for (auto& [key, cached] : textCache) {
        SDL_DestroyTexture(cached.texture.texture);
    }
    textCache.clear();
    for (auto& [size, atlas] : glyphAtlases) {
        FreeGlyphAtlas(atlas);
    }
    glyphAtlases.clear();
    for (Image& image : images) {
        SDL_DestroyTexture(image.texture);
    }
    images.clear();
    if (audioOpen) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (Mix_Chunk* chunk : sounds) {
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        audioOpen = false;
    }
    sounds.clear();
    for (MappedFile& file : soundFiles) {
        UnmapFile(file);
    }
    soundFiles.clear();
    for (auto& [size, font] : fonts) {
        TTF_CloseFont(font);
    }
    fonts.clear();
    ForgetOverlayTexts();
    StopBatch();
    StopScreen();
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    StopControls();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

// Forgets rendered texts that have not been drawn for a while.
void SweepTextCache() {
    for (auto it = textCache.begin(); it != textCache.end();) {
        if (drawnFrames - it->second.lastUsed > TextCacheFrames) {
            SDL_DestroyTexture(it->second.texture.texture);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

// 60 Frames a second whatever the display's refresh rate. A Frame may start at nextFrameAt; a
// Frame that ran late moves the next one on rather than rushing (no Frame is ever skipped).
void ScheduleNextFrame() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    nextFrameAt = now < nextFrameAt + frameTicks ? nextFrameAt + frameTicks : now;
}

bool FrameDue() {
    return SDL_GetPerformanceCounter() >= nextFrameAt;
}

// The game pauses while the window has lost the focus and while the player has paused it: no
// Frame runs, events are still handled and the last picture stays up under the pause overlay.
bool Paused() {
    return !focused || pausedByPlayer;
}

bool IndicatorShown() {
    return SDL_GetTicks64() < indicatorUntil;
}

TTF_Font* Font(int size);

TTF_Font* OverlayFont(int size) {
    return fontMissing ? nullptr : Font(size);
}

void Decorate() {
    if (Paused()) {
        DrawPauseOverlay(renderer, OverlayFont, CurrentSettings());
    }
    if (IndicatorShown()) {
        DrawVolumeIndicator(renderer, OverlayFont, CurrentSettings());
    }
}

void Show() {
    ShowScreen(CurrentSettings().scaling, Paused() || IndicatorShown() ? Decorate : nullptr);
    if (!restStarted) {
        StartTheRest();
    }
}

// Every sound, music included, holds still while the game is paused and goes on from there.
void FollowPauseWithSound() {
    if (!audioOpen || Paused() == soundPaused) {
        return;
    }
    soundPaused = Paused();
    if (soundPaused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void Present() {
    Show();
    FinishBatch(); // kept for the pause overlay and screenshots until the next Frame draws
    ++drawnFrames;
    if (drawnFrames % 60 == 0) {
        SweepTextCache();
    }
}

void ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Settings changed = CurrentSettings();
    changed.fullscreen = !full;
    ChangeSettings(changed);
}

void StepVolume(int step) {
    Settings changed = CurrentSettings();
    changed.volume = std::clamp(changed.volume + step, 0, 100);
    changed.mute = false;
    ChangeSettings(changed);
    ApplyVolume();
    indicatorUntil = SDL_GetTicks64() + IndicatorMs;
}

void RunCommand(Command command) {
    switch (command) {
    case Command::Fullscreen:
        ToggleFullscreen();
        break;
    case Command::Mute: {
        Settings changed = CurrentSettings();
        changed.mute = !changed.mute;
        ChangeSettings(changed);
        ApplyVolume();
        indicatorUntil = SDL_GetTicks64() + IndicatorMs;
        break;
    }
    case Command::Pause:
        pausedByPlayer = !pausedByPlayer;
        nextFrameAt = SDL_GetPerformanceCounter(); // play resumes at once
        break;
    case Command::Screenshot:
        SaveScreenshot(PrefFolder());
        break;
    case Command::VolumeDown:
        StepVolume(-VolumeStep);
        break;
    case Command::VolumeUp:
        StepVolume(VolumeStep);
        break;
    default:
        break;
    }
}

// False when the window was closed.
bool HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        return false;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pauseUnfocused) {
            focused = false;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
            focused = true;
            nextFrameAt = SDL_GetPerformanceCounter(); // play resumes at once
        }
    }
    RunCommand(CommandOf(event));
    return true;
}

bool PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!HandleEvent(event)) {
            return false;
        }
    }
    return true;
}

#ifdef __EMSCRIPTEN__
FramePacer pacer;
double lastPassAt = 0; // the page's clock, in seconds
#endif

// How many Frames this pass runs. Natively one when its time has come (the loop waits between
// passes); in a browser, where a pass runs once per animation frame of the page, as many whole
// Frames as the page's clock owes, so that 60 Frames a second run on a display of any rate.
int FramesToRun() {
#ifdef __EMSCRIPTEN__
    const double now = emscripten_get_now() / 1000;
    const double elapsed = lastPassAt > 0 ? now - lastPassAt : FrameSeconds;
    lastPassAt = now;
    if (Paused()) {
        pacer.Forget();
        return 0;
    }
    return pacer.FramesDue(elapsed);
#else
    return !Paused() && FrameDue() ? 1 : 0;
#endif
}

// One pass of the loop, which never waits: handles the waiting events, then runs and shows each
// Frame that is due while the game is not paused. False once the window is closed or the run is
// over. A browser calls this from the page's animation callback.
bool Pass(bool (*frame)()) {
    if (!PumpEvents()) {
        return false;
    }
    FollowPauseWithSound();
    const int due = FramesToRun(); // also keeps a browser's clock while paused
    if (Paused()) {
        // A paused game's trace is written out: it is complete up to the pause for whoever reads
        // it meanwhile. A failed write is remembered and reported when the run ends.
        FlushTrace();
        Show();
        return true;
    }
    for (int left = due; left > 0; --left) {
        if (!frame()) {
            return false;
        }
        Present();
        ScheduleNextFrame();
    }
#ifdef __EMSCRIPTEN__
    // The page reads a trace as it comes (its status, the browser test): each pass's Frames are
    // written out at once rather than when the buffer fills, seconds later.
    if (due > 0) {
        FlushTrace();
    }
#endif
    return true;
}

// How early a sleep is asked to end before the Frame is due; the rest is spun. A timer sleep
// wakes late by up to about 60 microseconds on Linux (the default timer slack); Windows timers are
// coarser.
#ifdef _WIN32
constexpr double SpinMarginUs = 2000;
#else
constexpr double SpinMarginUs = 80;
#endif

// Between passes: one precise sleep to just before the next Frame, then a spin of at most a few
// tens of microseconds; while paused, sleeps until an event comes (or a tenth of a second passes).
void WaitForPass() {
    if (Paused()) {
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= nextFrameAt) {
        return;
    }
    const double remainingUs =
        double(nextFrameAt - now) * 1e6 / double(SDL_GetPerformanceFrequency());
    if (remainingUs > SpinMarginUs) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::int64_t(remainingUs - SpinMarginUs)));
    }
    while (!FrameDue()) {
    }
}

void Clear(Rgb colour) {
    BatchClear(SDL_Color{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255});
}

void ReadKeys(std::array<std::uint8_t, 256>& keys) {
    ReadLogicalKeys(keys);
}

int LoadImage(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) {
        return -1;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) {
        return -1;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture == nullptr) {
        SDL_FreeSurface(surface);
        return -1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Sprites are drawn without their transparent margins: the same picture, fewer pixels to
    // blend (a ship's spark image is 36 x 36 around an 8 x 8 dot).
    images.push_back(Image{texture, surface->w, surface->h, VisibleRect(surface)});
    SDL_FreeSurface(surface);
    return int(images.size()) - 1;
}

void DrawImage(int image, int x, int y) {
    const Image& i = images[std::size_t(image)];
    if (i.visible.w == 0) {
        return;
    }
    BatchSprite(i.texture, PlacedPart(i.width, i.height, i.visible, x, y), 0.0);
}

void DrawImageRotated(int image, int cx, int cy, double scale, double angle) {
    const Image& i = images[std::size_t(image)];
    if (i.visible.w == 0) {
        return;
    }
    // Radians turning clockwise on screen, as SDL's degrees do.
    BatchSprite(i.texture,
                VisiblePart(i.width, i.height, i.visible, float(cx), float(cy), float(scale)),
                angle * 180.0 / std::numbers::pi);
}

void Rect(int x1, int y1, int x2, int y2, Rgb colour, bool fill) {
    // The corners come in any order; the right and bottom edges are left out.
    const int left = x1 < x2 ? x1 : x2;
    const int top = y1 < y2 ? y1 : y2;
    const SDL_Rect r{left, top, (x1 < x2 ? x2 : x1) - left, (y1 < y2 ? y2 : y1) - top};
    if (r.w == 0 || r.h == 0) {
        return;
    }
    const SDL_Color c{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255};
    if (fill) {
        BatchFill(r, c);
        return;
    }
    // The outline as four filled strips: the pixels SDL_RenderDrawRect sets.
    BatchFill(SDL_Rect{r.x, r.y, r.w, 1}, c);
    if (r.h > 1) {
        BatchFill(SDL_Rect{r.x, r.y + r.h - 1, r.w, 1}, c);
    }
    if (r.h > 2) {
        BatchFill(SDL_Rect{r.x, r.y + 1, 1, r.h - 2}, c);
        if (r.w > 1) {
            BatchFill(SDL_Rect{r.x + r.w - 1, r.y + 1, 1, r.h - 2}, c);
        }
    }
}

TTF_Font* Font(int size) {
    if (auto it = fonts.find(size); it != fonts.end()) {
        return it->second;
    }
    TTF_Font* font = OpenFont(size);
    fonts[size] = font;
    return font;
}

void Text(int x, int y, Rgb colour, int size, const char* text) {
    if (fontMissing || text[0] == '\0') {
        return;
    }
    auto atlas = glyphAtlases.find(size);
    if (atlas == glyphAtlases.end()) {
        atlas = glyphAtlases.emplace(size, GlyphAtlas{}).first;
        if (TTF_Font* font = Font(size)) {
            MakeGlyphAtlas(renderer, font, atlas->second);
        }
    }
    const SDL_Color c{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255};
    if (AtlasHolds(atlas->second, text)) {
        BatchText(atlas->second, x, y, c, text);
        return;
    }
    const std::uint32_t packed =
        std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b);
    TextKey key{text, size, packed};
    auto it = textCache.find(key);
    if (it == textCache.end()) {
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return;
        }
        SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text, c);
        if (surface == nullptr) {
            return;
        }
        Texture t{SDL_CreateTextureFromSurface(renderer, surface), surface->w, surface->h};
        SDL_FreeSurface(surface);
        it = textCache.emplace(std::move(key), CachedText{t, drawnFrames}).first;
    }
    it->second.lastUsed = drawnFrames;
    const Texture& t = it->second.texture;
    BatchSprite(t.texture,
                SpritePart{SDL_FPoint{float(x), float(y)},
                           SDL_FRect{0, 0, float(t.width), float(t.height)}},
                0.0);
}

// A sound stored in the device's own format plays straight from its mapped file: no copy at
// start-up, and only the pages that play are read. Null for any other file, which the mixer's
// loader then converts as usual.
Mix_Chunk* LoadMappedSound(const char* path) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN) {
        return nullptr; // WAV samples are little-endian
    }
    const std::optional<WavInfo> info = ReadWavInfo(path);
    if (!info || info->channels != SoundChannels || info->sampleRate != SoundRate ||
        info->bitsPerSample != 16 || info->blockAlign != 2 || info->sampleFrames == 0) {
        return nullptr;
    }
    MappedFile file = MapFile(path);
    const std::uint64_t bytes = info->sampleFrames * info->blockAlign;
    if (file.bytes == nullptr || info->dataOffset + bytes > file.size || bytes > UINT32_MAX) {
        UnmapFile(file);
        return nullptr;
    }
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(const_cast<Uint8*>(file.bytes + info->dataOffset), Uint32(bytes));
    if (chunk == nullptr) {
        UnmapFile(file);
        return nullptr;
    }
    soundFiles.push_back(file);
    return chunk;
}

int LoadSound(const char* path) {
    if (!audioOpen || int(sounds.size()) >= MaxSounds) {
        return -1;
    }
    Mix_Chunk* chunk = LoadMappedSound(path);
    if (chunk == nullptr) {
        chunk = Mix_LoadWAV(path);
    }
    if (chunk == nullptr) {
        return -1;
    }
    Mix_VolumeChunk(chunk, chunkVolume);
    sounds.push_back(chunk);
    return int(sounds.size()) - 1;
}

int FirstChannel(int sound) {
    return sound * BuffersPerSound;
}

void PlaySound(int sound) {
    // The three buffers of a sound are used in turn.
    int& next = nextBuffer[std::size_t(sound)];
    Mix_PlayChannel(FirstChannel(sound) + next, sounds[std::size_t(sound)], 0);
    next = (next + 1) % BuffersPerSound;
}

void StopSound(int sound) {
    for (int i = 0; i < BuffersPerSound; ++i) {
        Mix_HaltChannel(FirstChannel(sound) + i);
    }
}

int SoundState(int sound) {
    for (int i = 0; i < BuffersPerSound; ++i) {
        if (Mix_Playing(FirstChannel(sound) + i) != 0) {
            return 1;
        }
    }
    return 0;
}

} // namespace sdl_impl

namespace kit {

void ShowErrorBox(const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZORBATHEX", message, nullptr);
}

const Backend sdlBackend = {sdl_impl::Start,       sdl_impl::Stop,      sdl_impl::Pass,
                            sdl_impl::WaitForPass, sdl_impl::Clear,     sdl_impl::ReadKeys,
                            sdl_impl::LoadImage,   sdl_impl::DrawImage, sdl_impl::DrawImageRotated,
                            sdl_impl::Rect,        sdl_impl::Text,      sdl_impl::LoadSound,
                            sdl_impl::PlaySound,   sdl_impl::StopSound, sdl_impl::SoundState};

} // namespace kit
