// seams.cpp -- the tests' views into the modules and their set-up calls.
#include "seams/seams.h"

#include "frame/frame_state.h"

namespace seams {

const InvadersState& Invaders() {
    return invaderState;
}

const Invader& InvaderSlot(int index) {
    return invaderState.invaderPool.at(std::size_t(index));
}

const EnemyBullet& BulletSlot(int index) {
    return enemyBulletState.enemyBullets.at(std::size_t(index));
}

int LiveBullets() {
    int live = 0;
    for (const EnemyBullet& b : enemyBulletState.enemyBullets) {
        live += b.alive ? 1 : 0;
    }
    return live;
}

const std::array<Explosion, ExplosionSlots>& Explosions() {
    return explosionState.explosionPool;
}

const std::array<GunShot, GunShotSlots>& GunShots() {
    return gunShotState.gunShotPool;
}

const std::array<ExShot, ExShotSlots>& ExShots() {
    return exShotState.exShotPool;
}

const Player& Ship() {
    return player;
}

const HudState& Hud() {
    return hudState;
}

const SceneryState& Scenery() {
    return sceneryState;
}

MusicPhase CurrentMusicPhase() {
    return musicState.kept.phase;
}

GameState CurrentGameState() {
    return frameState.game.gameState;
}

Invader& PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp) {
    Invader& inv = invaderState.invaderPool.at(std::size_t(index));
    inv = Invader{};
    inv.x = x;
    inv.y = y;
    inv.movementKind = movementKind;
    inv.firePattern = firePattern;
    inv.hp = hp;
    inv.alive = true;
    invaderState.invaderFree.Mark(std::size_t(index), true);
    return inv;
}

Invader& SetUpInvader(int index) {
    invaderState.invaderFree.Distrust();
    return invaderState.invaderPool.at(std::size_t(index));
}

InvadersState::Game& SetUpInvaderCounters() {
    return invaderState.game;
}

InvadersState::Kept& SetUpInvaderMilestones() {
    return invaderState.kept;
}

EnemyBullet& SetUpBullet(int index) {
    enemyBulletState.bulletFree.Distrust();
    return enemyBulletState.enemyBullets.at(std::size_t(index));
}

Player& SetUpShip() {
    return player;
}

void SetMusicPhase(MusicPhase phase) {
    musicState.kept.phase = phase;
}

void SetGameState(GameState state) {
    frameState.game.gameState = state;
}

} // namespace seams
