// src/kit/sdl/parts.h: what each part of the SDL backend offers the others. kit_sdl.cpp starts and
// stops the parts and fills the backend's table; window.cpp holds the window and its renderer,
// audio.cpp the device and the sounds, drawing.cpp the images and boxes, text.cpp the font and
// its texts, loop.cpp the passes, their pacing and the player's pause.
#pragma once

#include "kit/kit.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace kit::sdl {

// window.cpp: SDL's video, the window and its renderer.
// Starts SDL's video and events; false, with one stderr line, when there is no display.
bool StartVideo();
// Opens the window (full screen on the desktop when asked) and what draws in it; false, with one
// stderr line, on failure.
bool OpenWindow(bool fullscreen);
void CloseWindow();
void StopVideo(); // SDL as a whole, after every other part
SDL_Renderer* Renderer();
void ShowWindowIcon(); // the desktop icon, whose absence the window survives
bool Fullscreen();
void SetFullscreen(bool full);

// audio.cpp: the device, its limiter and the sounds, three buffers each.
void OpenAudio(); // no device is no error: every sound is then an invalid handle
void CloseAudio();
void ApplyVolume();           // the settings' volume and mute
void HoldSounds(bool paused); // every sound, music included, holds still while paused
void QuietSounds(bool quiet); // silent, whatever the volume, while true
int LoadSound(const char* path);
void PlaySound(int sound);
void StopSound(int sound);
int SoundState(int sound);

// drawing.cpp: images, boxes and the clear, into the Frame's batch.
void Clear(Rgb colour);
int LoadGraph(const char* path);
void DrawGraph(int image, int x, int y);
void DrawRotaGraph(int image, int cx, int cy, double scale, double angle);
void DrawBox(int x1, int y1, int x2, int y2, Rgb colour, bool fill);
void ForgetImages();

// text.cpp: the game's font at each size and its glyph atlases, the one way text is drawn.
// Opens the font of the data folder; when it cannot, one stderr line, and a message box when
// somebody is there to see it (the game then runs without text).
void StartText(bool showFailureBox);
void StopText();
// The font failure box's text on this video driver: the game's message where the box can show
// it, else the same in English.
const char* FontFailureMessage(const char* videoDriver);
// The game's texts (the backend's slot), with a one-pixel dark outline so that the panel, the
// banners and "GAME OVER" stay readable over a busy field. Where the text's own pixels go, and
// their colour, are as asked.
void DrawText(int x, int y, Rgb colour, int size, const char* text);
// Any text (UTF-8) with its top left corner at (x, y), into the list being gathered: the Frame's,
// or an overlay's between StartOverlay and DrawOverlay (draw_batch.h). A character the font's
// atlas does not hold (beyond printable ASCII) is drawn as '?'.
// outlined: with the dark outline of the game's texts.
void WriteText(int x, int y, SDL_Color colour, int size, const char* text, bool outlined = false);
int TextWidth(int size, const char* text); // in pixels; 0 without a font
int LineHeight(int size);                  // a text's height in pixels; 0 without a font

// loop.cpp: the passes, the 60 Hz pacing, focus, the player's pause and commands.
// watching: a replay plays in the window, at a speed the player chooses, with its position shown.
void StartLoop(bool pauseOnFocusLoss, bool watching);
bool Pass(bool (*frame)());
void WaitForPass();

} // namespace kit::sdl
