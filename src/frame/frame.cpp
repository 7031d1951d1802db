// frame.cpp -- one Frame (update, then draw), the key hold counters, the game states and the full
// reset.
#include "frame/frame.h"

#include "frame/title.h"

#include "audio/music.h"
#include "audio/sound_bank.h"
#include "bullets/enemy_bullets.h"
#include "effects/ex_shots.h"
#include "effects/explosions.h"
#include "effects/gun_shots.h"
#include "hit/hit_registry.h"
#include "invaders/invaders.h"
#include "kit/kit.h"
#include "kit/scancodes.h"
#include "player/hud.h"
#include "player/player.h"
#include "save/save_file.h"
#include "scenery/scenery.h"

#include <array>
#include <cstdint>
#include <limits>

int gameState = 0;

namespace {

// Consecutive Frames each key has been down. Never cleared, not even by a reset.
std::array<std::int32_t, 256> keyHoldTable{};

void CountHeldKeys() {
    for (int k = 0; k < 256; ++k) {
        std::int32_t& counter = keyHoldTable[std::size_t(k)];
        if (!kit::IsKeyDown(k)) {
            counter = 0;
        } else if (counter < std::numeric_limits<std::int32_t>::max()) {
            // Saturates: a key held for over a year of Frames stays held.
            ++counter;
        }
    }
}

void DrawPlay() {
    // Later draws cover earlier ones.
    DrawScenery();
    DrawEnemyBullets();
    DrawExplosions();
    DrawGunShots();
    DrawExShots();
    DrawInvaders();
    DrawPlayer();
    DrawScorePanel();
}

} // namespace

void StartGame() {
    ResetGame();
    LoadSounds();
}

void RunFrame() {
    UpdateFrame();
    if (kit::DrawingSeen()) {
        DrawFrame();
    }
}

void DrawFrame() {
    if (gameState == 0) {
        DrawTitle();
    }
    if (gameState == 1) {
        DrawPlay();
    }
}

int KeyHold(int scanCode) {
    return keyHoldTable[std::size_t(scanCode & 0xFF)];
}

void UpdateFrame() {
    CountHeldKeys();
    if (gameState == 0) {
        if (KeyHold(kit::ScanX) < 1) {
            return;
        }
        gameState = 1; // play starts in this same Frame
    }
    if (gameState != 1) {
        return;
    }
    SpawnScenery();
    MoveScenery();
    SpawnWaves();
    UpdateExplosions();
    UpdateGunShots();
    UpdateExShots();
    UpdateEnemyBullets();
    UpdateInvaders();
    UpdatePlayer();
    if (IsPlayerAlive()) {
        return;
    }
    // The dead phase: every module still runs, and this repeats every Frame until R.
    StopMusic();
    SaveResult();
    if (KeyHold(kit::ScanR) != 0) {
        ResetGame();
    }
}

void ResetGame() {
    ClearHitRegistry();
    gameState = 0;
    LoadHud();
    LoadExplosionImages();
    LoadPlayer();
    LoadEnemyBullets();
    LoadInvaders();
    LoadScenery();
    LoadGunShots();
    LoadExShots();
    waveTimer = 0;
    cappedLevel = 0;
    kit::SetBackgroundColour({0, 0, 0});
}
