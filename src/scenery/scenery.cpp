// scenery.cpp -- the ground bar, clouds, dust, rocks and the big backdrop pictures behind play.
#include "scenery/scenery.h"

#include "data/data_files.h"

#include "kit/kit.h"
#include "scenery/scenery_state.h"
#include "shared/fresh.h"
#include "shared/slot_pool.h"

#include <array>
#include <cstddef>

// Keeps the scenery behind play: a fixed pool of items that can drift down the screen, and one
// enlarged backdrop whose picture changes with the Level. LoadScenery starts a game afresh; after
// that each play Frame spawns, moves and draws from this one state. The Level and QUORV level are
// copies handed in later in the Frame than the spawn and the move, so those two steps work with
// the previous Frame's values.
SceneryState sceneryState;

namespace {

using enum SceneryKind;

// The parts every function here works on.
SceneryState::Game& scenery = sceneryState.game;
std::array<SceneryItem, SceneryState::Items>& sceneryPool = sceneryState.sceneryPool;

// Overwrites all four fields, so a reused slot keeps nothing of its former item.
void PlaceItem(SceneryItem& item, SceneryKind kind, int x, int y) {
    item.alive = true;
    item.x = x;
    item.y = y;
    item.kind = kind;
}

// The stages above Level 100: 1 -> 0 -> none -> 2 -> 3, and 3 for good.
void AdvanceBackdropStage() {
    switch (scenery.backdropState) {
    case 1:
        scenery.backdropState = 0;
        break;
    case 0:
        scenery.backdropState = -1;
        break;
    case -1:
        scenery.backdropState = 2;
        scenery.backdropOffset = 0; // the belt pictures start again from the centre
        break;
    default:
        scenery.backdropState = 3;
        break;
    }
}

} // namespace

void ForgetScenery() {
    // The state is rebuilt at the same address, so the references above stay valid. The image
    // handles return to -1 until LoadScenery runs again.
    MakeFresh(sceneryState);
}

void LoadScenery() {
    for (SceneryItem& item : sceneryPool) {
        item.alive = false;
    }
    // Writes through the reference into sceneryState.game; the next SpawnScenery therefore lays
    // out the start items again.
    scenery = {};
    std::array<kit::GraphicHandle, 4>& sceneryImages = sceneryState.sceneryImages;
    std::array<kit::GraphicHandle, 4>& backdropImages = sceneryState.backdropImages;
    sceneryImages[std::size_t(Cloud)] = kit::LoadGraph(data_files::Cloud);
    sceneryImages[std::size_t(Dust)] = kit::LoadGraph(data_files::Dust);
    sceneryImages[std::size_t(Rock)] = kit::LoadGraph(data_files::Rock);
    backdropImages[0] = kit::LoadGraph(data_files::Backdrops[0]);
    backdropImages[1] = kit::LoadGraph(data_files::Backdrops[1]);
    backdropImages[2] = kit::LoadGraph(data_files::Backdrops[2]);
    backdropImages[3] = kit::LoadGraph(data_files::Backdrops[3]);
}

void SetSceneryLevel(int level) {
    scenery.level = level;
}

void SetSceneryQuorvLevel(int quorvLevel) {
    scenery.quorvLevel = quorvLevel;
}

void SpawnScenery() {
    if (!scenery.startLayoutPlaced) {
        // The fixed slots 0 to 2 are taken without a search, which relies on the pool having just
        // been emptied by LoadScenery.
        scenery.startLayoutPlaced = true;
        PlaceItem(sceneryPool[0], Bar, 0, 560);
        PlaceItem(sceneryPool[1], Cloud, 50, 100);
        PlaceItem(sceneryPool[2], Cloud, 450, 200);
    }
    // The timer stops one past the interval and waits there for Level 2.
    if (scenery.spawnTimer <= scenery.spawnInterval) {
        ++scenery.spawnTimer;
    }
    // From a reset the 60th call is the first to get past the interval of 60. Below Level 2 the
    // timer is kept, so a wait already served lets the first call at Level 2 spawn at once.
    if (scenery.level < 2 || scenery.spawnTimer < scenery.spawnInterval) {
        return;
    }
    scenery.spawnTimer = 0;
    // The timer is already back at 0, so these Levels skip a whole interval, with no random draws
    // and the old interval kept.
    if (scenery.level == 48 || scenery.level == 49 || scenery.level == 50 || scenery.level == 99 ||
        scenery.level == 100) {
        return;
    }
    SceneryItem* first = FindFreeSlot(sceneryPool);
    // Every draw is made even when no item is free; the order is fixed.
    const int a = kit::Random(800);
    const int b = kit::Random(40);
    int c = 0;
    if (scenery.level > 50) {
        c = scenery.level <= 100 ? kit::Random(30) : kit::Random(40);
    }
    const int e = kit::Random(400);
    const int f = kit::Random(300);
    SceneryKind kind = Cloud;
    if (scenery.level > 100) {
        kind = Rock;
    } else if (scenery.level > 50) {
        kind = Dust;
    }
    // A draw of 10 gives 130 Frames up to Level 50, but 30 above it.
    scenery.spawnInterval = scenery.level <= 50 ? b + 120 : c + 20;
    if (first != nullptr) {
        PlaceItem(*first, kind, a - 300, -100);
    }
    // Searched only after the first item is placed: FindFreeSlot reserves nothing, so an earlier
    // search would return the same slot twice.
    SceneryItem* second = FindFreeSlot(sceneryPool);
    if (second != nullptr) {
        PlaceItem(*second, kind, a + e, -100 - f);
    }
}

void MoveScenery() {
    for (SceneryItem& item : sceneryPool) {
        if (!item.alive) {
            continue;
        }
        // At Level 50 and below, items stand still until both the QUORV level and the Level reach
        // 2. The bar then falls from 560 to 800 in 80 Frames and is removed.
        if (scenery.level > 50) {
            item.y += 1;
        } else if (scenery.quorvLevel >= 2 && scenery.level >= 2) {
            item.y += 3;
        }
        if (item.y >= 800 || (item.kind == Bar && scenery.level >= 50) ||
            (item.kind == Cloud && scenery.level >= 100)) {
            item.alive = false;
        }
    }
    // A backdrop step every 60th Frame, whatever the Level.
    if (scenery.backdropTimer <= 60) {
        ++scenery.backdropTimer;
    }
    if (scenery.backdropTimer < 60) {
        return;
    }
    // Grows at every Level, even while no backdrop is drawn: after 600 Frames it is 20, putting
    // the centre at y = 370. It is added before the stage step, so a reset to 0 there stands.
    scenery.backdropOffset += 2;
    if (scenery.level > 100) {
        AdvanceBackdropStage();
    } else if (scenery.level > 50) {
        scenery.backdropState = 1;
    }
    scenery.backdropTimer = 0;
}

void DrawScenery() {
    for (const SceneryItem& item : sceneryPool) {
        if (!item.alive) {
            continue;
        }
        if (item.kind == Bar) {
            kit::DrawBox(0, item.y, 1100, item.y + 10, {0, 150, 0}, true);
        } else {
            kit::DrawGraph(item.x, item.y, sceneryState.sceneryImages[std::size_t(item.kind)]);
        }
    }
    // Drawn last, so the backdrop covers the items.
    if (scenery.level > 50 && scenery.backdropState >= 0) {
        // The check for a negative state must come first, since -1 means no picture and would be
        // an invalid index.
        kit::DrawRotaGraph(350, 350 + scenery.backdropOffset, 4.3, 0.0,
                           sceneryState.backdropImages[std::size_t(scenery.backdropState)]);
    }
}
