// frame.cpp -- one Frame (update, then draw), the game states and the full reset.
#include "frame/frame.h"

#include "frame/frame_state.h"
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
#include "shared/game_record.h"
#include "shared/key_hold.h"

FrameState frameState;

namespace {

GameState& gameState = frameState.game.gameState;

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
    ResetMusic();
}

void StartSession() {
    ForgetHeldKeys();
    ForgetGameRecord();
    ForgetHitRegistry();
    ForgetHud();
    ForgetExplosions();
    ForgetPlayer();
    ForgetEnemyBullets();
    ForgetInvaders();
    ForgetScenery();
    ForgetGunShots();
    ForgetExShots();
    ForgetMusic();
    frameState = {};
    StartGame();
}

void RunFrame() {
    UpdateFrame();
    if (kit::DrawingSeen()) {
        DrawFrame();
    }
}

void DrawFrame() {
    if (gameState == GameState::Title) {
        DrawTitle();
    }
    if (gameState == GameState::Play) {
        DrawPlay();
    }
}

void CopyAfterInvaders() {
    ShowScore(score);
    SetSceneryLevel(Level);
}

void CopyAfterShip() {
    ShowShip(CurrentShipType(), QuorvLevel());
    SetSceneryQuorvLevel(QuorvLevel());
}

void UpdateFrame() {
    CountHeldKeys();
    if (gameState == GameState::Title) {
        if (KeyHold(kit::ScanX) < 1) {
            return;
        }
        gameState = GameState::Play; // play starts in this same Frame
        kit::ShowingTitle(false);
    }
    SpawnScenery();
    MoveScenery();
    SpawnWaves();
    UpdateExplosions();
    UpdateGunShots();
    UpdateExShots();
    UpdateEnemyBullets();
    UpdateMusic(Level);
    UpdateInvaders();
    CopyAfterInvaders();
    UpdatePlayer();
    CopyAfterShip();
    if (IsPlayerAlive()) {
        return;
    }
    // The dead phase: every module still runs, and this repeats every Frame until R.
    StopMusic();
    SaveResult();
    // Its first Frame is the game over; reported before R can reset the score and Level.
    if (!frameState.game.overReported) {
        frameState.game.overReported = true;
        kit::GameOver(score, Level, ShipTypeName(CurrentShipType()));
    }
    if (KeyHold(kit::ScanR) != 0) {
        ResetGame();
    }
}

void ResetGame() {
    ClearHitRegistry();
    frameState.game = {}; // on the title
    kit::ShowingTitle(true);
    LoadHud();
    LoadExplosionImages();
    LoadPlayer();
    LoadEnemyBullets();
    SaveResult(); // the game that is ending, before the invaders clear its score and Level
    ReadBestRecord();
    LoadInvaders();
    LoadScenery();
    LoadGunShots();
    LoadExShots();
    kit::SetBackgroundColour({0, 0, 0});
}
