// src/kit/kit.h: everything the game asks of the machine: the Frame, drawing, text, sound, the
// keyboard snapshot and random numbers. The game includes nothing platform-specific but this.
#pragma once

#include <cstdint>

namespace kit {

using GraphicHandle = int; // -1 is invalid: drawing it does nothing
using SoundHandle = int;   // -1 is invalid: playing or stopping it does nothing

struct Rgb {
    int r = 0, g = 0, b = 0; // reduced modulo 256 by the kit
};

// The frame. The platform runs the loop (kit_setup.h); each Frame starts on a back buffer cleared
// to the background colour, with a fresh keyboard snapshot.
void SetBackgroundColour(Rgb colour);
void WaitKey(); // returns at once when the window is gone (the usual way the loop ends)

// False when no draw can be seen: a headless run that is not traced. The draw pass is then
// skipped; drawing would change nothing.
bool DrawingSeen();

// Drawing, images with transparency. Rectangles exclude their right and bottom edges.
GraphicHandle LoadGraph(const char* path);
void DrawGraph(int x, int y, GraphicHandle image);
void DrawRotaGraph(int cx, int cy, double scale, double angle, GraphicHandle image);
void DrawBox(int x1, int y1, int x2, int y2, Rgb colour, bool fill);

// Text in the game's one font, top-left corner at (x, y), at the size last set.
void SetFontSize(int size);
void DrawText(int x, int y, Rgb colour, const char* text);
void DrawFormatText(int x, int y, Rgb colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Sound: each sound has three playback buffers used in turn; plays are once, from the start.
SoundHandle LoadSound(const char* path);
void PlaySound(SoundHandle sound);
void StopSound(SoundHandle sound);
int SoundState(SoundHandle sound); // 1 playing, 0 silent, -1 invalid handle

// Keyboard: down flag of the 256 scan codes in this Frame's snapshot (taken as the Frame starts).
bool IsKeyDown(int scanCode);

// The one random generator: a whole number in 0..n. Update code only.
int Random(int n);

// A game is over: its result, once per game in the Frame the ship is lost, for the platform's
// records (the replay's header, a verification run). Changes nothing the game sees and is never
// traced. ship: the ship type's name, normal, danmaku, speed or snyper.
void GameOver(int score, int level, const char* ship);
// The title shows (at every reset) or a game is played: for the platform's menu, which offers
// Play on the title. Changes nothing the game sees and is never traced.
void ShowingTitle(bool title);

} // namespace kit
