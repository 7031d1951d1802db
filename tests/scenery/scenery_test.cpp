// The scenery by Level: the start layout, spawns and their random draws, motion, removal and the
// backdrop stages, all read back from the drawing calls in the kit trace.
#include "scenery/scenery.h"

#include "kit/kit.h"
#include "kit/random.h"
#include "seams/seams.h"
#include "support/game_dir.h"
#include "support/kit_session.h"
#include "support/scenery_mirror.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::uint64_t Seed = 987654321;

std::string Bar(int y) {
    return "R 0 " + std::to_string(y) + " 1100 " + std::to_string(y + 10) + " 0 150 0 1\n";
}

std::string Image(const std::string& name, int x, int y) {
    return "I data/" + name + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string Backdrop(const std::string& name, int offset) {
    return "J data/" + name + " 350 " + std::to_string(350 + offset) + " 4.300 0.000000\n";
}

std::string StartLayout(int dy) {
    return Bar(560 + dy) + Image("cloud.png", 50, 100 + dy) + Image("cloud.png", 450, 200 + dy);
}

// The lines of a drawing that begin with the given text.
std::string LinesStartingWith(const std::string& drawing, const std::string& start) {
    std::istringstream in(drawing);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind(start, 0) == 0) {
            out += line + "\n";
        }
    }
    return out;
}

// A drawing without its backdrop line.
std::string ItemsOf(const std::string& drawing) {
    std::istringstream in(drawing);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("J ", 0) != 0) {
            out += line + "\n";
        }
    }
    return out;
}

int LineCount(const std::string& drawing) {
    int count = 0;
    for (const char c : drawing) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

// What a test expects in the pool: kind 0 is the bar, the others name their image.
struct ExpectedItem {
    bool alive = false;
    int x = 0, y = 0;
    int kind = 0;
};

std::string Render(const std::array<ExpectedItem, 50>& items) {
    static const char* const names[] = {"", "cloud.png", "sdust.png", "ast.png"};
    std::string out;
    for (const ExpectedItem& item : items) {
        if (!item.alive) {
            continue;
        }
        out += item.kind == 0 ? Bar(item.y) : Image(names[item.kind], item.x, item.y);
    }
    return out;
}

class SceneryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadScenery();
    }

    // One play Frame of the scenery, in the frame's order; returns what it drew.
    std::string PlayFrame() {
        session.ClearTrace();
        SpawnScenery();
        MoveScenery();
        DrawScenery();
        return session.Since();
    }

    // Both generators back to the seed, for a test that runs several cases.
    void Reseed() {
        kit::SeedRandom(Seed);
        mirror = test::MirrorRandom(Seed);
    }

    // The game's generator has made exactly the draws the mirror has made.
    void ExpectDrawsInStep(const char* why) {
        EXPECT_EQ(kit::Random(1000000), mirror.Random(1000000)) << why;
    }

    test::GameDir dir;
    test::KitSession session{dir, nullptr, Seed};
    test::MirrorRandom mirror{Seed};
};

TEST_F(SceneryTest, NothingMovesOrSpawnsAtLevelsZeroAndOne) {
    for (const int level : {0, 1}) {
        for (const int quorv : {0, 2, 7}) {
            LoadScenery();
            SetSceneryLevel(level);
            SetSceneryQuorvLevel(quorv);
            for (int frame = 1; frame <= 600; ++frame) {
                ASSERT_EQ(PlayFrame(), StartLayout(0))
                    << "Level " << level << ", QUORV " << quorv << ", Frame " << frame;
            }
        }
    }
    ExpectDrawsInStep("no spawn draws a number");
}

TEST_F(SceneryTest, FirstFrameByLevel) {
    const std::tuple<int, int, std::string> cases[] = {
        {0, 0, StartLayout(0)},
        {2, 0, StartLayout(0)},
        {2, 1, StartLayout(0)},
        {2, 2, StartLayout(3)},
        {49, 2, StartLayout(3)},
        {50, 0, Image("cloud.png", 50, 100) + Image("cloud.png", 450, 200)},
        {50, 2, Image("cloud.png", 50, 103) + Image("cloud.png", 450, 203)},
        {51, 0,
         Image("cloud.png", 50, 101) + Image("cloud.png", 450, 201) + Backdrop("earth1.png", 0)},
        {99, 5,
         Image("cloud.png", 50, 101) + Image("cloud.png", 450, 201) + Backdrop("earth1.png", 0)},
        {100, 0, Backdrop("earth1.png", 0)},
        {101, 2, Backdrop("earth1.png", 0)},
    };
    for (const auto& [level, quorv, drawing] : cases) {
        LoadScenery();
        SetSceneryLevel(level);
        SetSceneryQuorvLevel(quorv);
        EXPECT_EQ(PlayFrame(), drawing) << "Level " << level << ", QUORV " << quorv;
    }
    ExpectDrawsInStep("the first Frame never spawns");
}

TEST_F(SceneryTest, NoSpawnsAtLevels48To50And99To100) {
    for (const int level : {48, 49, 50, 99, 100}) {
        Reseed();
        LoadScenery();
        SetSceneryLevel(level);
        for (int frame = 1; frame <= 500; ++frame) {
            std::string expected;
            if (level <= 49) {
                expected = StartLayout(0);
            } else if (level == 50) {
                expected = Image("cloud.png", 50, 100) + Image("cloud.png", 450, 200);
            } else if (level == 99) {
                expected =
                    Image("cloud.png", 50, 100 + frame) + Image("cloud.png", 450, 200 + frame);
            }
            ASSERT_EQ(ItemsOf(PlayFrame()), expected) << "Level " << level << ", Frame " << frame;
        }
        ExpectDrawsInStep(("no draws at Level " + std::to_string(level)).c_str());
    }
}

TEST_F(SceneryTest, TimerRestartsAtLevelsWithoutSpawnsAndTheIntervalStays) {
    SetSceneryLevel(48);
    for (int frame = 1; frame <= 90; ++frame) {
        EXPECT_EQ(PlayFrame(), StartLayout(0)) << "Frame " << frame;
    }
    // The timer went back to 0 in Frame 60 and stands at 30; the interval is still 60.
    SetSceneryLevel(47);
    for (int frame = 91; frame < 120; ++frame) {
        EXPECT_EQ(PlayFrame(), StartLayout(0)) << "Frame " << frame;
    }
    const int a = mirror.Random(800);
    mirror.Random(40);
    const int e = mirror.Random(400);
    const int f = mirror.Random(300);
    EXPECT_EQ(PlayFrame(), StartLayout(0) + Image("cloud.png", a + e, -100 - f) +
                               Image("cloud.png", a - 300, -100));
    ExpectDrawsInStep("one spawn");
}

TEST_F(SceneryTest, FirstSpawnComesWithLevelTwoAfterTheTimerWaited) {
    for (int frame = 1; frame <= 200; ++frame) {
        PlayFrame();
    }
    SetSceneryLevel(2);
    const int a = mirror.Random(800);
    const int b = mirror.Random(40);
    const int e = mirror.Random(400);
    const int f = mirror.Random(300);
    const std::string firstPair =
        Image("cloud.png", a + e, -100 - f) + Image("cloud.png", a - 300, -100);
    EXPECT_EQ(PlayFrame(), StartLayout(0) + firstPair);
    // The next spawn comes b + 120 Frames later, not one Frame sooner.
    for (int frame = 1; frame < b + 120; ++frame) {
        ASSERT_EQ(PlayFrame(), StartLayout(0) + firstPair) << frame << " Frames after";
    }
    const int a2 = mirror.Random(800);
    mirror.Random(40);
    const int e2 = mirror.Random(400);
    const int f2 = mirror.Random(300);
    EXPECT_EQ(PlayFrame(), StartLayout(0) + Image("cloud.png", a2 + e2, -100 - f2) +
                               Image("cloud.png", a2 - 300, -100) + firstPair);
    ExpectDrawsInStep("two spawns");
}

TEST_F(SceneryTest, CloudsPileUpOutOfSightUntilQuorvLevelTwo) {
    SetSceneryLevel(2);
    std::array<ExpectedItem, 50> items{};
    items[0] = {true, 0, 560, 0};
    items[1] = {true, 50, 100, 1};
    items[2] = {true, 450, 200, 1};
    // Nothing is freed, so spawn k (from 0) takes items 49 - 2k and 48 - 2k while free: spawn 23
    // finds only item 3 free and places its first cloud alone; later spawns place nothing but
    // still draw their numbers and their interval.
    int nextSpawn = 60;
    std::string drawing;
    for (int frame = 1, spawn = 0; spawn < 27; ++frame) {
        if (frame == nextSpawn) {
            const int a = mirror.Random(800);
            const int b = mirror.Random(40);
            const int e = mirror.Random(400);
            const int f = mirror.Random(300);
            const int firstIndex = 49 - 2 * spawn;
            const int secondIndex = 48 - 2 * spawn;
            if (firstIndex >= 3) {
                items[std::size_t(firstIndex)] = {true, a - 300, -100, 1};
            }
            if (secondIndex >= 3) {
                items[std::size_t(secondIndex)] = {true, a + e, -100 - f, 1};
            }
            ++spawn;
            nextSpawn = frame + b + 120;
        }
        drawing = PlayFrame();
        ASSERT_EQ(drawing, Render(items)) << "Frame " << frame << ", spawn " << spawn;
    }
    EXPECT_EQ(LineCount(drawing), 50) << "every item is taken";
    ExpectDrawsInStep("spawns with no free item still draw four numbers");

    // Every item streams down together, 3 pixels a Frame, once the QUORV level reaches 2.
    SetSceneryQuorvLevel(2);
    for (int step = 1; step <= 3; ++step) {
        for (ExpectedItem& item : items) {
            item.y += 3;
        }
        EXPECT_EQ(PlayFrame(), Render(items)) << "step " << step;
    }
}

TEST_F(SceneryTest, DustAndRocksComeInPairsWithShortIntervals) {
    // Level, the image of its kind, the range of the interval draw c.
    const std::tuple<int, std::string, int> cases[] = {
        {51, "sdust.png", 30}, {98, "sdust.png", 30}, {101, "ast.png", 40}, {260, "ast.png", 40}};
    for (const auto& [level, image, cRange] : cases) {
        Reseed();
        LoadScenery();
        SetSceneryLevel(level);
        const std::string prefix = "I data/" + image;
        for (int frame = 1; frame < 60; ++frame) {
            ASSERT_EQ(LinesStartingWith(PlayFrame(), prefix), "") << "Level " << level;
        }
        const int a = mirror.Random(800);
        mirror.Random(40);
        const int c = mirror.Random(cRange);
        const int e = mirror.Random(400);
        const int f = mirror.Random(300);
        // Placed at y -100 and -100 - f, then moved down 1 pixel in the same Frame.
        const auto firstPair = [&](int dy) {
            return Image(image, a + e, -99 - f + dy) + Image(image, a - 300, -99 + dy);
        };
        EXPECT_EQ(LinesStartingWith(PlayFrame(), prefix), firstPair(0)) << "Level " << level;
        for (int dy = 1; dy < c + 20; ++dy) {
            ASSERT_EQ(LinesStartingWith(PlayFrame(), prefix), firstPair(dy)) << "Level " << level;
        }
        const int a2 = mirror.Random(800);
        mirror.Random(40);
        mirror.Random(cRange);
        const int e2 = mirror.Random(400);
        const int f2 = mirror.Random(300);
        EXPECT_EQ(LinesStartingWith(PlayFrame(), prefix),
                  Image(image, a2 + e2, -99 - f2) + Image(image, a2 - 300, -99) + firstPair(c + 20))
            << "Level " << level;
        ExpectDrawsInStep(("Level " + std::to_string(level)).c_str());
    }
}

TEST_F(SceneryTest, ItemsLeaveAtTheBottom) {
    // Level 49 with QUORV 2 moves 3 pixels a Frame: the bar reaches 800 exactly in Frame 80.
    SetSceneryLevel(49);
    SetSceneryQuorvLevel(2);
    for (int frame = 1; frame <= 260; ++frame) {
        const int dy = 3 * frame;
        std::string expected;
        if (560 + dy < 800) {
            expected += Bar(560 + dy);
        }
        if (100 + dy < 800) {
            expected += Image("cloud.png", 50, 100 + dy);
        }
        if (200 + dy < 800) {
            expected += Image("cloud.png", 450, 200 + dy);
        }
        ASSERT_EQ(PlayFrame(), expected) << "Frame " << frame;
    }
    EXPECT_EQ(PlayFrame(), "");
}

TEST_F(SceneryTest, CloudsVanishAtLevel100WhileDustStays) {
    SetSceneryLevel(60);
    std::string drawing;
    for (int frame = 1; frame <= 60; ++frame) {
        drawing = PlayFrame();
    }
    const std::string dust = LinesStartingWith(drawing, "I data/sdust.png");
    ASSERT_EQ(LineCount(dust), 2);
    ASSERT_EQ(LineCount(LinesStartingWith(drawing, "I data/cloud.png")), 2);
    SetSceneryLevel(100);
    drawing = PlayFrame();
    EXPECT_EQ(LinesStartingWith(drawing, "I data/cloud.png"), "");
    // The dust moved on by one pixel.
    std::istringstream in(dust);
    std::string line, moved;
    while (std::getline(in, line)) {
        const std::size_t space = line.rfind(' ');
        moved += line.substr(0, space + 1) + std::to_string(std::stoi(line.substr(space + 1)) + 1) +
                 "\n";
    }
    EXPECT_EQ(ItemsOf(drawing), moved);
}

TEST_F(SceneryTest, BackdropStagesAboveLevel100) {
    // Each span: first Frame, last Frame, the backdrop line drawn in each of them.
    using Span = std::tuple<int, int, std::string>;
    const auto check = [&](const std::vector<Span>& spans) {
        for (const auto& [from, to, line] : spans) {
            for (int frame = from; frame <= to; ++frame) {
                ASSERT_EQ(LinesStartingWith(PlayFrame(), "J "), line) << "Frame " << frame;
            }
        }
    };
    // Straight above 100 from the reset: image 0, none, image 2 at offset 0, image 3 for good.
    SetSceneryLevel(101);
    check({{1, 59, Backdrop("earth1.png", 0)},
           {60, 119, ""},
           {120, 179, Backdrop("belt1.png", 0)},
           {180, 239, Backdrop("belt2.png", 2)},
           {240, 299, Backdrop("belt2.png", 4)},
           {300, 300, Backdrop("belt2.png", 6)}});

    // Through the dust levels first: image 1 is the first stage to leave.
    LoadScenery();
    SetSceneryLevel(60);
    check({{1, 59, Backdrop("earth1.png", 0)}, {60, 60, Backdrop("earth2.png", 2)}});
    SetSceneryLevel(101);
    check({{61, 119, Backdrop("earth2.png", 2)},
           {120, 179, Backdrop("earth1.png", 4)},
           {180, 239, ""},
           {240, 299, Backdrop("belt1.png", 0)},
           {300, 359, Backdrop("belt2.png", 2)},
           {360, 360, Backdrop("belt2.png", 4)}});
}

TEST_F(SceneryTest, BackdropOffsetGrowsFromTheResetWhileHidden) {
    for (int frame = 1; frame <= 600; ++frame) {
        ASSERT_EQ(LinesStartingWith(PlayFrame(), "J "), "") << "Frame " << frame;
    }
    // Ten steps have passed at Level 0: the backdrop shows up 20 pixels low.
    SetSceneryLevel(51);
    for (int frame = 601; frame <= 659; ++frame) {
        ASSERT_EQ(LinesStartingWith(PlayFrame(), "J "), Backdrop("earth1.png", 20))
            << "Frame " << frame;
    }
    EXPECT_EQ(LinesStartingWith(PlayFrame(), "J "), Backdrop("earth2.png", 22));
    // The backdrop is drawn after every item, covering them.
    const std::string drawing = PlayFrame();
    EXPECT_EQ(drawing.substr(drawing.size() - Backdrop("earth2.png", 22).size()),
              Backdrop("earth2.png", 22));
}

TEST_F(SceneryTest, ResetBringsBackTheStartLayoutAndTimers) {
    SetSceneryLevel(120);
    for (int frame = 1; frame <= 500; ++frame) {
        PlayFrame();
    }
    LoadScenery();
    EXPECT_EQ(seams::Scenery().game.level, 0);
    SetSceneryLevel(2);
    for (int frame = 1; frame < 60; ++frame) {
        ASSERT_EQ(PlayFrame(), StartLayout(0)) << "Frame " << frame;
    }
    EXPECT_EQ(LineCount(PlayFrame()), 5) << "the first spawn after the reset comes in Frame 60";
}

} // namespace
