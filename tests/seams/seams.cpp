// seams.cpp -- the tests' views into the modules and their set-up calls.
#include "seams/seams.h"

#include "frame/frame_state.h"

#include <cstddef>

namespace seams {

namespace {

// The cast turns a negative index into a huge one. The reference is to the live record, so writing
// its alive flag through it would leave the pool's free-slot bits behind; callers go through
// SetAlive or Kill for that.
Invader& Slot(int index) {
    return invaderState.invaderPool.at(std::size_t(index));
}

// Speed factors by ship type, as ChooseShipType gives them.
constexpr std::array<int, 4> SpeedFactors = {2, 1, 4, 3};

} // namespace

const InvadersState& Invaders() {
    return invaderState;
}

const Invader& InvaderSlot(int index) {
    return Slot(index);
}

const EnemyBullet& BulletSlot(int index) {
    return enemyBulletState.enemyBullets.at(std::size_t(index));
}

// The chain stops at the first pool that disagrees, so false says that some pool is out of step
// but not which one.
bool PoolsAgree() {
    return invaderState.invaderPool.Agrees() && enemyBulletState.enemyBullets.Agrees() &&
           explosionState.explosionPool.Agrees() && gunShotState.gunShotPool.Agrees() &&
           exShotState.exShotPool.Agrees();
}

// Counts the alive flags record by record without consulting the free-slot bits, so the number
// holds even where a test doubts the bits.
int LiveBullets() {
    int live = 0;
    for (const EnemyBullet& b : enemyBulletState.enemyBullets) {
        live += b.alive ? 1 : 0;
    }
    return live;
}

const SlotPool<Explosion, ExplosionSlots>& Explosions() {
    return explosionState.explosionPool;
}

const SlotPool<GunShot, GunShotSlots>& GunShots() {
    return gunShotState.gunShotPool;
}

const SlotPool<ExShot, ExShotSlots>& ExShots() {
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

// Overwrites whatever the slot held, live or not. The sway values, the image and the pending
// damage go back to their defaults, so SetInvaderSway, SetInvaderImage and SetPendingDamage have
// to come after this call.
void PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp) {
    Invader& inv = Slot(index);
    // Clearing the whole record first keeps values of the slot's former occupant from leaking into
    // the new invader.
    inv = Invader{};
    inv.x = x;
    inv.y = y;
    inv.movementKind = movementKind;
    inv.firePattern = firePattern;
    inv.hp = hp;
    // Comes after the assignment above, which replaced the record's alive flag as well; SetAlive
    // sets the flag and the free-slot bit together.
    invaderState.invaderPool.SetAlive(std::size_t(index), true);
}

// Leaves x as it is: a test that needs the invader at a certain point of its sway places it there
// itself.
void SetInvaderSway(int index, int age, double anchorX, double vx) {
    Invader& inv = Slot(index);
    inv.age = age;
    inv.anchorX = anchorX;
    inv.vx = vx;
}

void SetInvaderPosition(int index, double x, double y) {
    Slot(index).x = x;
    Slot(index).y = y;
}

void SetInvaderImage(int index, int frame) {
    Slot(index).frame = frame;
}

void SetPendingDamage(int index, int damage) {
    Slot(index).pendingDamage = damage;
}

void RemoveInvader(int index) {
    invaderState.invaderPool.Kill(std::size_t(index));
}

void SetWaveTimer(int frames) {
    invaderState.game.waveTimer = frames;
}

void SetLevelKills(int kills) {
    invaderState.game.levelKills = kills;
}

void SetPendingBonus(int bonus) {
    invaderState.game.pendingBonus = bonus;
}

void SetPaidBonus(int bonus, int timer) {
    invaderState.game.awardedBonus = bonus;
    invaderState.game.bonusTimer = timer;
}

void SetRankUpTimer(int timer) {
    invaderState.kept.rankUpTimer = timer;
}

void SetLastMilestone(int level) {
    invaderState.kept.lastMilestone = level;
}

void RemoveBullet(int index) {
    enemyBulletState.enemyBullets.Kill(std::size_t(index));
}

void PlaceShip(double x, double y) {
    player.x = x;
    player.y = y;
}

// Writes the type and its factor together, so the ship never flies with the speed of another type.
// The type's value is the index into the table: value 2 gives factor 4. A value outside 0..3 makes
// at() throw.
void SetShipType(ShipType type) {
    player.shipType = type;
    player.speedFactor = SpeedFactors.at(std::size_t(type));
}

void SetShipHp(int hp) {
    player.hp = hp;
}

// Clears the flag alone and leaves the hit points, so a test can have a dead ship that still has
// some.
void DestroyShip() {
    player.alive = 0;
}

void SetWeaponLevel(int level) {
    player.weaponLevel = level;
}

void SetFireInterval(int frames) {
    player.fireInterval = frames;
}

void SetFireCooldown(int frames) {
    player.fireCooldown = frames;
}

void SetQuorvLevel(int level) {
    player.quorvLevel = level;
}

void SetQuorvKills(int kills) {
    player.quorvKills = kills;
}

void SetMoveCount(int moves) {
    player.moveCount = moves;
}

void SetMissCount(int misses) {
    player.missCount = misses;
}

void SetSpecialGauge(int gauge) {
    player.specialGauge = gauge;
}

// There is one timer for each ship type, picked by the type's value; the ship's current type and
// the other timers stay as they are.
void SetSpecialTimer(ShipType type, int timer) {
    player.specialTimer.at(std::size_t(type)) = timer;
}

void SetGraze(int total, int timer) {
    player.grazeTotal = total;
    player.grazeTimer = timer;
}

void SetBannerTimer(int timer) {
    player.bannerTimer = timer;
}

void SetShapeDot(int dot, int x, int y) {
    player.shapeX.at(std::size_t(dot)) = x;
    player.shapeY.at(std::size_t(dot)) = y;
}

void ClearShipKept() {
    // The cast to the base part makes this assign only the ShipKept members. Assigning a fresh
    // Player instead would also wipe what the set-up calls had put into the rest of the ship.
    static_cast<ShipKept&>(player) = ShipKept{};
}

void SetMusicPhase(MusicPhase phase) {
    musicState.kept.phase = phase;
}

void SetGameState(GameState state) {
    frameState.game.gameState = state;
}

} // namespace seams
