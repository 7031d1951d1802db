// scenery.cpp -- the ground bar, clouds, dust, rocks and the big backdrop pictures behind play.
#include "scenery/scenery.h"

#include "data/data_files.h"

#include "kit/kit.h"
#include "shared/slot_pool.h"

#include <array>
#include <cstddef>

int sceneryLevel = 0;
int sceneryQuorvLevel = 0;

namespace {

enum SceneryKind { Bar = 0, Cloud = 1, Dust = 2, Rock = 3 };

struct SceneryItem {
    bool alive = false;
    int x = 0; // left edge
    int y = 0; // top edge
    int kind = Bar;
};

constexpr int SceneryItemCount = 50;

std::array<SceneryItem, SceneryItemCount> sceneryPool;

// Indexed by kind; a bar is a plain rectangle and has no image.
std::array<kit::GraphicHandle, 4> sceneryImages = {-1, -1, -1, -1};
std::array<kit::GraphicHandle, 4> backdropImages = {-1, -1, -1, -1};

// Everything here starts again with every reset (LoadScenery); the items are cleared with it.
struct SceneryGame {
    bool startLayoutPlaced = false;
    int spawnTimer = 0;
    int spawnInterval = 60;
    int backdropState = 0; // backdrop image 0..3, -1 for none
    int backdropTimer = 0;
    int backdropOffset = 0; // pixels the backdrop has crept down
};

SceneryGame scenery;

void PlaceItem(SceneryItem& item, int kind, int x, int y) {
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

void LoadScenery() {
    for (SceneryItem& item : sceneryPool) {
        item.alive = false;
    }
    sceneryLevel = 0;
    sceneryQuorvLevel = 0;
    scenery = {};
    sceneryImages[Cloud] = kit::LoadGraph(data_files::Cloud);
    sceneryImages[Dust] = kit::LoadGraph(data_files::Dust);
    sceneryImages[Rock] = kit::LoadGraph(data_files::Rock);
    backdropImages[0] = kit::LoadGraph(data_files::Backdrops[0]);
    backdropImages[1] = kit::LoadGraph(data_files::Backdrops[1]);
    backdropImages[2] = kit::LoadGraph(data_files::Backdrops[2]);
    backdropImages[3] = kit::LoadGraph(data_files::Backdrops[3]);
}

void SpawnScenery() {
    if (!scenery.startLayoutPlaced) {
        scenery.startLayoutPlaced = true;
        PlaceItem(sceneryPool[0], Bar, 0, 560);
        PlaceItem(sceneryPool[1], Cloud, 50, 100);
        PlaceItem(sceneryPool[2], Cloud, 450, 200);
    }
    // The timer stops one past the interval and waits there for Level 2.
    if (scenery.spawnTimer <= scenery.spawnInterval) {
        ++scenery.spawnTimer;
    }
    if (sceneryLevel < 2 || scenery.spawnTimer < scenery.spawnInterval) {
        return;
    }
    scenery.spawnTimer = 0;
    if (sceneryLevel == 48 || sceneryLevel == 49 || sceneryLevel == 50 || sceneryLevel == 99 ||
        sceneryLevel == 100) {
        return;
    }
    SceneryItem* first = FindFreeSlot(sceneryPool);
    // Every draw is made even when no item is free; the order is fixed.
    const int a = kit::Random(800);
    const int b = kit::Random(40);
    int c = 0;
    if (sceneryLevel > 50) {
        c = sceneryLevel <= 100 ? kit::Random(30) : kit::Random(40);
    }
    const int e = kit::Random(400);
    const int f = kit::Random(300);
    int kind = Cloud;
    if (sceneryLevel > 100) {
        kind = Rock;
    } else if (sceneryLevel > 50) {
        kind = Dust;
    }
    scenery.spawnInterval = sceneryLevel <= 50 ? b + 120 : c + 20;
    if (first != nullptr) {
        PlaceItem(*first, kind, a - 300, -100);
    }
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
        if (sceneryLevel > 50) {
            item.y += 1;
        } else if (sceneryQuorvLevel >= 2 && sceneryLevel >= 2) {
            item.y += 3;
        }
        if (item.y >= 800 || (item.kind == Bar && sceneryLevel >= 50) ||
            (item.kind == Cloud && sceneryLevel >= 100)) {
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
    scenery.backdropOffset += 2;
    if (sceneryLevel > 100) {
        AdvanceBackdropStage();
    } else if (sceneryLevel > 50) {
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
            kit::DrawGraph(item.x, item.y, sceneryImages[std::size_t(item.kind)]);
        }
    }
    // Drawn last, so the backdrop covers the items.
    if (sceneryLevel > 50 && scenery.backdropState >= 0) {
        kit::DrawRotaGraph(350, 350 + scenery.backdropOffset, 4.3, 0.0,
                           backdropImages[std::size_t(scenery.backdropState)]);
    }
}
