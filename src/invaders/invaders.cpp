// invaders.cpp -- the invader pool: waves, motion, damage, scoring, the Level and the level panel.
#include "invaders/invaders.h"

#include "data/data_files.h"

#include "audio/music.h"
#include "effects/explosions.h"
#include "frame/slot_pool.h"
#include "hit/hit_registry.h"
#include "invaders/invader.h"
#include "invaders/invaders_testing.h"
#include "kit/kit.h"
#include "player/hud.h"
#include "player/player.h"
#include "save/save_file.h"
#include "scenery/scenery.h"

#include <algorithm>
#include <array>

int Level = 0;
int score = 0;
int hiScore = 0;
int waveTimer = 0;
int cappedLevel = 0;

namespace {

constexpr int InvaderSlots = 100;
constexpr kit::Rgb White{255, 255, 255};

std::array<Invader, InvaderSlots> invaderPool{};
FreeSlots<InvaderSlots> invaderFree;
std::array<kit::GraphicHandle, 2> invaderImages{-1, -1};

int levelKills = 0;    // kills since the Level last rose
int aliveInvaders = 0; // live invaders counted during the current update
int pendingBonus = 0;  // all-clear bonus growing while the field is empty
int awardedBonus = 0;  // the bonus last paid, for its rising text
int bonusTimer = 0;    // display timer of the paid bonus
// Neither is reset by a new game: a milestone announced in one game is not announced again in
// the next until another milestone came in between.
int rankUpTimer = 0;
int lastMilestone = 0;

void SpawnInvader(int movementKind, double x, double y, int firePattern) {
    Invader* slot = invaderFree.Take(invaderPool);
    if (slot == nullptr) {
        return;
    }
    slot->x = x;
    slot->y = y;
    slot->movementKind = movementKind;
    slot->firePattern = firePattern;
    slot->vx = 0;
    slot->hp = Level + 1;
    slot->frame = 0;
    slot->age = 0;
    slot->pendingDamage = 0;
    slot->alive = true;
    // anchorX is left alone: the first update records it.
}

// A display timer: idle at 0, otherwise counts up and falls back to 0 at its limit.
void TickTimer(int& timer, int limit) {
    if (timer >= 1) {
        ++timer;
        if (timer >= limit) {
            timer = 0;
        }
    }
}

bool IsMilestone(int level) {
    return level == 25 || level == 50 || level == 75 || level == 100 || level == 150;
}

void UpdateInvaderSlot(int index) {
    Invader& inv = invaderPool[std::size_t(index)];
    if (inv.alive) {
        inv.Move();
        inv.Fire();
        if (inv.pendingDamage >= 1) {
            inv.hp -= inv.pendingDamage;
            inv.pendingDamage = 0;
            SpawnExplosion(ExplosionKind::Spark, inv.x, inv.y);
        }
        if (inv.hp <= 0) {
            SpawnExplosion(ExplosionKind::Burst, inv.x, inv.y);
            score += 100;
            AddQuorvKill();
            levelKills += 1;
            inv.alive = false;
        }
        inv.age += 1;
    }
    // Published before the bounds test: an invader leaving the field is still seen this Frame.
    SetEntry(HitGroup::Invaders, index, int(inv.x), int(inv.y), inv.alive, 0);
    if (inv.alive) {
        aliveInvaders += 1;
        // Applied in the next update, so a kill lands one Frame after the contact.
        inv.pendingDamage += SumOverlaps(HitGroup::GunShots, inv.x, inv.y, 20, 40);
        inv.pendingDamage += SumOverlaps(HitGroup::ExShots, inv.x, inv.y, 20, 40);
    }
    if (inv.x <= -100 || inv.x >= 800 || inv.y <= -100 || inv.y >= 800) {
        inv.alive = false; // gone without explosion or score
    }
    invaderFree.Mark(std::size_t(index), inv.alive);
}

void SettleAllClearBonus() {
    if (aliveInvaders == 0) {
        pendingBonus += 10;
        TickTimer(bonusTimer, 120);
    } else if (pendingBonus >= 1) {
        score += pendingBonus;
        awardedBonus = pendingBonus;
        pendingBonus = 0;
        bonusTimer = 2;
    } else {
        TickTimer(bonusTimer, 120);
    }
}

} // namespace

void Invader::Move() {
    const double entryLine = movementKind == 0 ? 100 : 140;
    if (age <= 1) {
        anchorX = x;
    }
    if (y < entryLine && age % 5 == 0) {
        y += 5;
    }
    if (y < entryLine) {
        return;
    }
    if (vx == 0) {
        vx = 5;
    }
    // Tested every update while x only changes at march steps: an invader past its limit sinks
    // one pixel per update until its next step turns it back.
    if (x > anchorX + 30) {
        vx = -5;
        y += 1;
    }
    if (x < anchorX - 30) {
        vx = +5;
        y += 1;
    }
    const bool marchStep = Level < 59 ? age % (60 - Level) == 0 : age % 2 == 0;
    if (marchStep) {
        x += vx;
        frame = 1 - frame;
    }
}

void LoadInvaders() {
    SaveResult(); // the game that is ending, before its score and Level are cleared
    ReadBestRecord();
    Level = 0;
    levelKills = 0;
    pendingBonus = 0;
    aliveInvaders = 0;
    awardedBonus = 0;
    bonusTimer = 0;
    score = 0;
    for (Invader& inv : invaderPool) {
        inv.alive = false;
    }
    invaderFree.Reset();
    invaderImages[0] = kit::LoadGraph(data_files::InvaderFrames[0]);
    invaderImages[1] = kit::LoadGraph(data_files::InvaderFrames[1]);
}

void SpawnWaves() {
    cappedLevel = std::min(Level, 50);
    if (waveTimer == 0) {
        // The opening formation: five rows of ten, once per game.
        for (int y = 100; y <= 260; y += 40) {
            for (int x = 50; x <= 590; x += 60) {
                SpawnInvader(0, x, y, 0);
            }
        }
    }
    waveTimer += 1;
    if (waveTimer >= 350 - 5 * cappedLevel) {
        for (int row = 0; row < 2; ++row) {
            const int y = row == 0 ? -60 : -20;
            // Drawn even when the pool has no room left for the row.
            const int firePattern = kit::Random(cappedLevel / 10 + 2);
            for (int x = 50; x <= 590; x += 60) {
                SpawnInvader(row, x, y, firePattern);
            }
        }
        waveTimer = 1;
    }
}

void UpdateInvaders() {
    UpdateMusic();
    for (int i = 0; i < InvaderSlots; ++i) {
        UpdateInvaderSlot(i);
    }
    SettleAllClearBonus();
    if (levelKills >= 10) {
        // One Level per update at most: kills past ten are dropped.
        Level += 1;
        levelKills = 0;
    }
    aliveInvaders = 0;
    if (IsMilestone(Level) && lastMilestone != Level) {
        lastMilestone = Level;
        rankUpTimer = 2;
    } else {
        TickTimer(rankUpTimer, 60);
    }
    shownScore = score;
    sceneryLevel = Level;
}

void DrawInvaders() {
    for (const Invader& inv : invaderPool) {
        if (inv.alive) {
            kit::DrawGraph(int(inv.x + 4), int(inv.y), invaderImages[std::size_t(inv.frame)]);
        }
    }
    kit::DrawFormatText(500, 50, White, "Lv:%d", Level);
    kit::DrawFormatText(100, 100, White, "HISCORE:%d", hiScore);
    if (pendingBonus >= 1) {
        kit::DrawFormatText(200, 250, White, "All Clear Bonus : %d", pendingBonus);
    }
    // The blinking texts show on one Frame in three while rising.
    if (bonusTimer >= 1 && bonusTimer % 3 == 0) {
        kit::DrawFormatText(200, 250 - bonusTimer / 5, White, "All Clear Bonus : %d", awardedBonus);
    }
    if (rankUpTimer >= 1 && rankUpTimer % 3 == 0) {
        kit::DrawFormatText(300, 250 - rankUpTimer / 5, White, "RANK UP");
    }
}

namespace invaders_testing {

Invader& Slot(int index) {
    invaderFree.Distrust();
    return invaderPool[std::size_t(index)];
}

void PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp) {
    Invader& inv = invaderPool[std::size_t(index)];
    inv = Invader{};
    inv.x = x;
    inv.y = y;
    inv.movementKind = movementKind;
    inv.firePattern = firePattern;
    inv.hp = hp;
    inv.alive = true;
    invaderFree.Mark(std::size_t(index), true);
}

int& LevelKills() {
    return levelKills;
}
int& AliveInvaders() {
    return aliveInvaders;
}
int& PendingBonus() {
    return pendingBonus;
}
int& AwardedBonus() {
    return awardedBonus;
}
int& BonusTimer() {
    return bonusTimer;
}
int& RankUpTimer() {
    return rankUpTimer;
}
int& LastMilestone() {
    return lastMilestone;
}

} // namespace invaders_testing
