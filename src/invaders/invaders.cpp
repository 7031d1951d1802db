// invaders.cpp -- the invader pool: waves, motion and fire roll, damage, scoring, the Level and the
// level panel.
#include "invaders/invaders.h"

#include "data/data_files.h"

#include "bullets/enemy_bullets.h"
#include "effects/explosions.h"
#include "hit/hit_registry.h"
#include "invaders/invader.h"
#include "invaders/invaders_state.h"
#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/game_record.h"
#include "shared/slot_pool.h"

#include <algorithm>
#include <array>

InvadersState invaderState;

void ForgetInvaders() {
    MakeFresh(invaderState);
}

namespace {

constexpr kit::Rgb White{255, 255, 255};

void SpawnInvader(int movementKind, double x, double y, int firePattern) {
    Invader* slot = invaderState.invaderPool.Spawn();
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
    Invader& inv = invaderState.invaderPool[std::size_t(index)];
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
            invaderState.game.quorvKills += 1;
            invaderState.game.levelKills += 1;
            invaderState.invaderPool.Kill(std::size_t(index));
        }
        inv.age += 1;
    }
    // Published before the bounds test: an invader leaving the field is still seen this Frame.
    SetEntry(HitGroup::Invaders, index, int(inv.x), int(inv.y), inv.alive, 0);
    if (inv.alive) {
        invaderState.game.aliveInvaders += 1;
        // Applied in the next update, so a kill lands one Frame after the contact.
        inv.pendingDamage += SumOverlaps(HitGroup::GunShots, inv.x, inv.y, 20, 40);
        inv.pendingDamage += SumOverlaps(HitGroup::ExShots, inv.x, inv.y, 20, 40);
    }
    if (inv.x <= -100 || inv.x >= 800 || inv.y <= -100 || inv.y >= 800) {
        invaderState.invaderPool.Kill(std::size_t(index)); // gone without explosion or score
    }
}

void SettleAllClearBonus() {
    if (invaderState.game.aliveInvaders == 0) {
        invaderState.game.pendingBonus += 10;
        TickTimer(invaderState.game.bonusTimer, 120);
    } else if (invaderState.game.pendingBonus >= 1) {
        score += invaderState.game.pendingBonus;
        invaderState.game.awardedBonus = invaderState.game.pendingBonus;
        invaderState.game.pendingBonus = 0;
        invaderState.game.bonusTimer = 2;
    } else {
        TickTimer(invaderState.game.bonusTimer, 120);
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

void Invader::Fire() {
    int roll = 0;
    if (movementKind == 0) {
        roll = Level <= 150 ? kit::Random((160 - Level) * 20) : kit::Random(100);
    } else {
        // From Level 161 on these never fire, and no number is drawn for them.
        roll = Level <= 160 ? kit::Random((180 - Level) * 10) : 160;
    }
    if (roll != 0) {
        return;
    }
    FireBulletPattern(x, y, movementKind, firePattern, Level);
}

void LoadInvaders() {
    Level = 0;
    score = 0;
    invaderState.game = {};
    invaderState.invaderPool.KillAll();
    invaderState.invaderImages[0] = kit::LoadGraph(data_files::InvaderFrames[0]);
    invaderState.invaderImages[1] = kit::LoadGraph(data_files::InvaderFrames[1]);
}

void SpawnWaves() {
    invaderState.game.cappedLevel = std::min(Level, 50);
    if (invaderState.game.waveTimer == 0) {
        // The opening formation: five rows of ten, once per game.
        for (int y = 100; y <= 260; y += 40) {
            for (int x = 50; x <= 590; x += 60) {
                SpawnInvader(0, x, y, 0);
            }
        }
    }
    invaderState.game.waveTimer += 1;
    if (invaderState.game.waveTimer >= 350 - 5 * invaderState.game.cappedLevel) {
        for (int row = 0; row < 2; ++row) {
            const int y = row == 0 ? -60 : -20;
            // Drawn even when the pool has no room left for the row.
            const int firePattern = kit::Random(invaderState.game.cappedLevel / 10 + 2);
            for (int x = 50; x <= 590; x += 60) {
                SpawnInvader(row, x, y, firePattern);
            }
        }
        invaderState.game.waveTimer = 1;
    }
}

void UpdateInvaders() {
    for (int i = 0; i < InvadersState::Slots; ++i) {
        UpdateInvaderSlot(i);
    }
    SettleAllClearBonus();
    if (invaderState.game.levelKills >= 10) {
        // One Level per update at most: kills past ten are dropped.
        Level += 1;
        invaderState.game.levelKills = 0;
    }
    invaderState.game.aliveInvaders = 0;
    if (IsMilestone(Level) && invaderState.kept.lastMilestone != Level) {
        invaderState.kept.lastMilestone = Level;
        invaderState.kept.rankUpTimer = 2;
    } else {
        TickTimer(invaderState.kept.rankUpTimer, 60);
    }
}

int TakeKills() {
    const int kills = invaderState.game.quorvKills;
    invaderState.game.quorvKills = 0;
    return kills;
}

void DrawInvaders() {
    for (const Invader& inv : invaderState.invaderPool) {
        if (inv.alive) {
            kit::DrawGraph(int(inv.x + 4), int(inv.y),
                           invaderState.invaderImages[std::size_t(inv.frame)]);
        }
    }
    kit::DrawFormatText(500, 50, White, "Lv:%d", Level);
    kit::DrawFormatText(100, 100, White, "HISCORE:%d", bestRecord.panelScore);
    if (invaderState.game.pendingBonus >= 1) {
        kit::DrawFormatText(200, 250, White, "All Clear Bonus : %d",
                            invaderState.game.pendingBonus);
    }
    // The blinking texts show on one Frame in three while rising.
    if (invaderState.game.bonusTimer >= 1 && invaderState.game.bonusTimer % 3 == 0) {
        kit::DrawFormatText(200, 250 - invaderState.game.bonusTimer / 5, White,
                            "All Clear Bonus : %d", invaderState.game.awardedBonus);
    }
    if (invaderState.kept.rankUpTimer >= 1 && invaderState.kept.rankUpTimer % 3 == 0) {
        kit::DrawFormatText(300, 250 - invaderState.kept.rankUpTimer / 5, White, "RANK UP");
    }
}
