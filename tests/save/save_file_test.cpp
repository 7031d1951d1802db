// The save file: which record wins, how it is written, and what bad files do.
#include "save/save_file.h"

#include "shared/game_record.h"
#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

std::string Bytes(std::int32_t score, std::int32_t level) {
    std::string out;
    for (std::int32_t v : {score, level}) {
        const auto bits = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            out += char((bits >> (8 * i)) & 0xFF);
        }
    }
    return out;
}

// The temporary files left in a folder, by name.
std::string Temporaries(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp") {
            names += entry.path().filename().string() + " ";
        }
    }
    return names;
}

ino_t Inode(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

} // namespace

TEST(SaveFile, TheGreaterScoreWinsAndTiesGoToTheCurrentGame) {
    using Stored = std::optional<SaveRecord>;
    const std::tuple<Stored, SaveRecord, SaveRecord, const char*> cases[] = {
        {std::nullopt, {0, 0}, {0, 0}, "no file: the current record"},
        {SaveRecord{5000, 30}, {4000, 40}, {5000, 30}, "stored is greater: kept"},
        {SaveRecord{5000, 30}, {5000, 12}, {5000, 12}, "equal scores: the current Level wins"},
        {SaveRecord{0, 7}, {0, 0}, {0, 0}, "start-up record ties a stored 0"},
        {SaveRecord{-20, 3}, {0, 0}, {0, 0}, "a negative stored score loses"},
        {SaveRecord{4000, 40}, {5000, 12}, {5000, 12}, "current is greater"},
    };
    for (const auto& [stored, current, expected, why] : cases) {
        EXPECT_EQ(ChooseSavedRecord(stored, current), expected) << why;
    }
}

TEST(SaveFile, SaveResultWritesTheEightByteRecord) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    const std::tuple<std::string, int, int, std::string, const char*> cases[] = {
        {"", 0, 0, Bytes(0, 0), "first run: created with 0 and 0"},
        {Bytes(5000, 30), 4000, 40, Bytes(5000, 30), "lower game: file unchanged"},
        {Bytes(5000, 30), 5000, 12, Bytes(5000, 12), "tie: the Level is replaced"},
        {Bytes(-7, 99), 0, 0, Bytes(0, 0), "negative stored score loses"},
        {std::string("\x10\x27", 2), 5, 1, Bytes(5, 1), "short file counts as none"},
        {Bytes(9000, 50) + "junk", 100, 2, Bytes(9000, 50), "long file rewritten as 8 bytes"},
    };
    for (const auto& [before, gameScore, gameLevel, after, why] : cases) {
        std::filesystem::remove(dir.Data("save.dat"));
        if (!before.empty()) {
            dir.WriteFile("data/save.dat", before);
        }
        score = gameScore;
        Level = gameLevel;
        SaveResult();
        EXPECT_EQ(dir.ReadFile("data/save.dat"), after) << why;
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << why;
    }
}

TEST(SaveFile, AnUnchangedRecordIsNotRewritten) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    dir.WriteFile("data/save.dat", Bytes(300, 4));
    const ino_t before = Inode(dir.Data("save.dat"));
    score = 100;
    Level = 1;
    SaveResult(); // the stored record wins and is already there
    EXPECT_EQ(Inode(dir.Data("save.dat")), before);
    score = 400;
    SaveResult(); // a new best is written through a fresh file renamed over the old one
    EXPECT_NE(Inode(dir.Data("save.dat")), before);
    EXPECT_EQ(dir.ReadFile("data/save.dat"), Bytes(400, 1));
}

TEST(SaveFile, ACrashBeforeTheRenameLeavesTheOldRecord) {
    // What a crash between writing the new record and renaming it leaves behind: this game's
    // temporary file, or an older game's, which used one name for every copy.
    for (const char* temporary : {"save.dat.4242.tmp", "save.dat.tmp"}) {
        test::GameDir dir;
        test::ScopedCwd cwd(dir.Path());
        dir.WriteFile("data/save.dat", Bytes(7000, 20));
        dir.WriteFile(std::string("data/") + temporary, std::string("\x01\x02\x03", 3));
        bestRecord = {};
        ReadBestRecord();
        EXPECT_EQ(bestRecord.score, 7000) << temporary;
        EXPECT_EQ(bestRecord.level, 20) << temporary;
        EXPECT_EQ(bestRecord.panelScore, 7000) << temporary;
        score = 8000;
        Level = 21;
        SaveResult(); // the stale temporary file is removed
        EXPECT_EQ(dir.ReadFile("data/save.dat"), Bytes(8000, 21)) << temporary;
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << temporary;
    }
}

TEST(SaveFile, TwoCopiesSavingAtOnceKeepTheBetterRecord) {
    // The slow copy has read the file and decided what to write when it stops; the fast copy
    // then saves. Without a lock the slow one would write its lower record over the better.
    const std::tuple<int, int, std::string, const char*> cases[] = {
        {3000, 5000, Bytes(5000, 50), "the faster copy holds the better record"},
        {5000, 3000, Bytes(5000, 30), "the slower copy holds the better record"},
    };
    for (const auto& [slowScore, fastScore, expected, why] : cases) {
        test::GameDir dir;
        const std::string racer = std::string("\"") + ZORBATHEX_SAVE_RACER + "\" . ";
        const test::RunResult run =
            test::RunShell(dir, racer + std::to_string(slowScore) + " 30 slow & slow=$!; " +
                                    "until [ -e slow-paused ]; do sleep 0.01; done; " + racer +
                                    std::to_string(fastScore) + " 50 fast & fast=$!; " +
                                    "until [ -e fast-waiting ]; do sleep 0.01; done; touch go; " +
                                    "wait $slow && wait $fast");
        ASSERT_EQ(run.status, 0) << why << ": " << run.err;
        EXPECT_EQ(dir.ReadFile("data/save.dat"), expected) << why;
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << why;
    }
}

TEST(SaveFile, ASymlinkedSaveFileIsUpdatedAtItsTarget) {
    // Links as a player keeps a save file elsewhere (a synced folder, another disk).
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"real.dat", "data/real.dat", "a relative link beside it"},
        {"../elsewhere/best.dat", "elsewhere/best.dat", "a relative link to another folder"},
        {"", "elsewhere/best.dat", "an absolute link to another folder"},
        {"hop.dat", "elsewhere/best.dat", "a link to a link"},
    };
    for (const auto& [link, target, why] : cases) {
        test::GameDir dir;
        test::ScopedCwd cwd(dir.Path());
        std::filesystem::create_directory(dir.Path() / "elsewhere");
        dir.WriteFile(target, Bytes(100, 2));
        if (link == "hop.dat") {
            std::filesystem::create_symlink(dir.Path() / target, dir.Data("hop.dat"));
        }
        std::filesystem::create_symlink(
            link.empty() ? dir.Path() / target : std::filesystem::path(link), dir.Data("save.dat"));
        score = 900;
        Level = 9;
        SaveResult();
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Data("save.dat"))) << why;
        EXPECT_EQ(dir.ReadFile(target), Bytes(900, 9)) << why;
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << why;
        EXPECT_EQ(Temporaries(dir.Path() / "elsewhere"), "") << why;
    }
}

TEST(SaveFile, AFailedWriteIsSkippedSilently) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(dir.Data("save.dat"));
    score = 500;
    Level = 5;
    SaveResult();
    EXPECT_TRUE(std::filesystem::is_directory(dir.Data("save.dat")));
    EXPECT_EQ(Temporaries(dir.Path() / "data"), "");
    // With no data folder at all nothing is written either.
    std::filesystem::remove_all(dir.Path() / "data");
    SaveResult();
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
}

TEST(SaveFile, ReadingWithoutARecordKeepsTheTitleValues) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    bestRecord.score = 1234;
    bestRecord.level = 12;
    bestRecord.panelScore = 99;
    for (const std::string& content : {std::string(), std::string("abc")}) {
        std::filesystem::remove(dir.Data("save.dat"));
        if (!content.empty()) {
            dir.WriteFile("data/save.dat", content);
        }
        ReadBestRecord();
        EXPECT_EQ(bestRecord.panelScore, 0);
        EXPECT_EQ(bestRecord.score, 1234);
        EXPECT_EQ(bestRecord.level, 12);
    }
    dir.WriteFile("data/save.dat", Bytes(-5, 2147483647));
    ReadBestRecord();
    EXPECT_EQ(bestRecord.score, -5);
    EXPECT_EQ(bestRecord.level, 2147483647);
}
