// The save file: which record wins, how it is written, and what bad files do.
#include "save/save_file.h"

#include "shared/game_record.h"
#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Builds the expected file content: score, then Level, each as four bytes with the lowest first.
// Bytes(5000, 30) starts with 88 13 00 00, since 5000 is 0x1388, and continues with 1E 00 00 00.
std::string Bytes(std::int32_t score, std::int32_t level) {
    std::string out;
    for (std::int32_t v : {score, level}) {
        // Shifting the unsigned bits keeps negative values well defined: -7 becomes F9 FF FF FF.
        const auto bits = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            out += char((bits >> (8 * i)) & 0xFF);
        }
    }
    return out;
}

// The temporary files left in a folder, by name.
std::string Temporaries(const std::filesystem::path& folder) {
    // Empty when the folder is tidy; otherwise the names themselves appear in the failed check.
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp") {
            names += entry.path().filename().string() + " ";
        }
    }
    return names;
}

// Identifies the file behind a path. Renaming a new file over the old one changes this number,
// while an untouched file keeps it, so a test can tell a rewrite even when the bytes are equal.
// stat follows links.
ino_t Inode(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

} // namespace

TEST(SaveFile, TheGreaterScoreWinsAndTiesGoToTheCurrentGame) {
    using Stored = std::optional<SaveRecord>;
    // Stored record, current record, expected winner. Only the scores are compared: {4000, 40}
    // loses to {5000, 30} despite its higher Level, and on a tie the current record is taken
    // whole, even with a lower Level.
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
    // SaveResult takes no path and works on data/save.dat below the current folder, so the test
    // moves into its own game folder first.
    test::ScopedCwd cwd(dir.Path());
    // File content before, score and Level of the game, file content after. An empty first field
    // means that no file exists. Of a longer file the first eight bytes still count as the record,
    // so 9000 beats 100 and only the trailing text goes.
    const std::tuple<std::string, int, int, std::string, const char*> cases[] = {
        {"", 0, 0, Bytes(0, 0), "first run: created with 0 and 0"},
        {Bytes(5000, 30), 4000, 40, Bytes(5000, 30), "lower game: file unchanged"},
        {Bytes(5000, 30), 5000, 12, Bytes(5000, 12), "tie: the Level is replaced"},
        {Bytes(-7, 99), 0, 0, Bytes(0, 0), "negative stored score loses"},
        {std::string("\x10\x27", 2), 5, 1, Bytes(5, 1), "short file counts as none"},
        {Bytes(9000, 50) + "junk", 100, 2, Bytes(9000, 50), "long file rewritten as 8 bytes"},
    };
    for (const auto& [before, gameScore, gameLevel, after, why] : cases) {
        // The cases share one folder, so the result of the previous one must go first.
        std::filesystem::remove(dir.Data("save.dat"));
        if (!before.empty()) {
            dir.WriteFile("data/save.dat", before);
        }
        // SaveResult reads the current game from these two globals, which also outlive a test;
        // each test therefore sets both before its first save.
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
    // Level is still 1 from above, hence the record 400 and 1 at the end.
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
        // Three bytes stand for a record cut off in the middle of writing.
        dir.WriteFile(std::string("data/") + temporary, std::string("\x01\x02\x03", 3));
        // Clears what earlier tests left in this global, so the 7000 and 20 below can only come
        // from the file.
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
        // The path is quoted in case it holds spaces; the dot is the racer's FOLDER argument, the
        // folder the shell runs in.
        const std::string racer = std::string("\"") + ZORBATHEX_SAVE_RACER + "\" . ";
        // The order makes the race certain instead of likely. "slow-paused" shows that the slow
        // copy holds the lock, and only then does the fast one start. "fast-waiting" shows that it
        // has reached the lock, and only then does "go" release the slow one. Waiting for both by
        // process number makes the shell fail if either copy fails.
        const test::RunResult run =
            test::RunShell(dir, racer + std::to_string(slowScore) + " 30 slow & slow=$!; " +
                                    "until [ -e slow-paused ]; do sleep 0.01; done; " + racer +
                                    std::to_string(fastScore) + " 50 fast & fast=$!; " +
                                    "until [ -e fast-waiting ]; do sleep 0.01; done; touch go; " +
                                    "wait $slow && wait $fast");
        ASSERT_EQ(run.status, 0) << why << ": " << run.err;
        // With 3000 against 5000 the slow record is written first and then beaten. With 5000
        // against 3000 the fast copy has to read the file after it gets the lock, find 5000 there
        // and leave it.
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
        // Here save.dat leads to data/hop.dat, which leads to the real file, so following a single
        // link would not be enough.
        if (link == "hop.dat") {
            std::filesystem::create_symlink(dir.Path() / target, dir.Data("hop.dat"));
        }
        std::filesystem::create_symlink(
            link.empty() ? dir.Path() / target : std::filesystem::path(link), dir.Data("save.dat"));
        score = 900;
        Level = 9;
        SaveResult();
        // A rename onto save.dat itself would put a plain file in place of the link and leave the
        // target with the old record.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Data("save.dat"))) << why;
        EXPECT_EQ(dir.ReadFile(target), Bytes(900, 9)) << why;
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << why;
        // The temporary file may be made in either folder, so both must end up tidy.
        EXPECT_EQ(Temporaries(dir.Path() / "elsewhere"), "") << why;
    }
}

TEST(SaveFile, ALinkToAnythingButARecordIsLeftAlone) {
    namespace fs = std::filesystem;
    const std::string memo = "shopping: milk, eggs\n";
    // What save.dat points at, and whether the save goes through.
    const std::tuple<std::string, std::string, bool, const char*> cases[] = {
        {"elsewhere/memo.txt", memo, false, "a memo of the player's"},
        {"elsewhere/eight.dat", Bytes(100, 2), true, "an 8-byte file: a record"},
        {"elsewhere/seven.txt", "1234567", false, "7 bytes are no record"},
        {"elsewhere", "", false, "a folder"},
        {"elsewhere/new.dat", "", false, "a new name outside the player's folder"},
        {"data/new.dat", "", true, "a new name inside the player's folder"},
        {"data/loop.dat", "", false, "a loop of links"},
    };
    int game = 0;
    for (const auto& [target, content, saved, why] : cases) {
        // Each case saves its own record: a refused one is not tried again within a second.
        score = 900 + game++;
        Level = 9;
        test::GameDir dir;
        test::ScopedCwd cwd(dir.Path());
        fs::create_directory("elsewhere");
        if (!content.empty()) {
            dir.WriteFile(target, content);
        }
        const fs::path absolute = dir.Path() / target;
        // save.dat points at loop.dat and loop.dat back at save.dat, so following the links never
        // reaches a file.
        if (target == "data/loop.dat") {
            fs::create_symlink("save.dat", dir.Data("loop.dat"));
        }
        fs::create_symlink(absolute, dir.Data("save.dat"));
        // Keeps the message about a refused file out of the test output; its text is checked in a
        // test of its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveResult(), saved) << why;
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_symlink(dir.Data("save.dat"))) << why;
        if (saved) {
            EXPECT_EQ(dir.ReadFile(target), Bytes(score, 9)) << why;
        } else if (!content.empty()) {
            EXPECT_EQ(dir.ReadFile(target), content) << why;
        }
        if (!saved) {
            std::error_code error; // a loop of links has no status
            // A refusal must come before the lock file is created, or the save would leave a stray
            // file in a folder that is not the game's.
            EXPECT_FALSE(fs::exists(absolute.string() + ".lock")) << why << ": no lock beside it";
            // Both sides must agree. A target that had content must still be a file; one without
            // must still be missing or a folder. For the loop, the error_code form of exists
            // returns false instead of throwing, so it counts as missing.
            EXPECT_EQ(content.empty(),
                      !fs::exists(absolute, error) || fs::is_directory(absolute, error))
                << why;
        }
        EXPECT_EQ(Temporaries(dir.Path() / "data"), "") << why;
        EXPECT_EQ(Temporaries(dir.Path() / "elsewhere"), "") << why;
    }
}

TEST(SaveFile, ARefusedSaveFileIsSaidOnceAndTheRecordStillShows) {
    // A whole game to game over, its dead phase saving every Frame.
    test::GameDir dir;
    const std::string memo = "not a record\n";
    dir.WriteFile("memo.txt", memo);
    std::filesystem::create_symlink(dir.Path() / "memo.txt", dir.Data("save.dat"));
    const test::RunResult run =
        test::RunHeadless(dir, dir.ReadFile(ZORBATHEX_REPLAY_DIR "/restart.replay"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.ReadFile("memo.txt"), memo);
    // The first line break must also be the last character, so a message repeated on a later Frame
    // would fail here.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // This also rules out silence: with an empty err the check above compares npos with 0 - 1,
    // which wraps to the same value.
    EXPECT_NE(run.err.find("data/save.dat"), std::string::npos) << run.err;
}

TEST(SaveFile, AFailingWriteIsTriedAtMostOnceASecond) {
    test::GameDir dir;
    // The racer prints its number of writes and the milliseconds taken, which the shell puts in
    // tries.txt; messages still arrive in run.err.
    const test::RunResult run = test::RunShell(dir, std::string("\"") + ZORBATHEX_SAVE_RACER +
                                                        "\" . 500 5 failing > tries.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    int tries = -1;
    long long milliseconds = -1;
    ASSERT_EQ(std::sscanf(dir.ReadFile("tries.txt").c_str(), "%d %lld", &tries, &milliseconds), 2);
    EXPECT_GE(tries, 1);
    // One try at the start and one more for each full second: a run of 250 ms allows 1, one of
    // 2300 ms allows 3. Using the measured time keeps the limit right on a slow machine.
    EXPECT_LE(tries, 1 + milliseconds / 1000) << "100 Frames in " << milliseconds << " ms";
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "said once: " << run.err;
}

TEST(SaveFile, AHeldLockDelaysTheSaveButNeverBlocksTheFrame) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    dir.WriteFile("data/save.dat", Bytes(100, 1));
    // Another copy of the game holding the lock.
    const int holder = open("data/save.dat.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    score = 700;
    Level = 7;
    // The save runs on its own thread, so that one stuck on the lock shows up as a timeout here
    // instead of hanging the test.
    auto frame = std::async(std::launch::async, [] { return SaveResult(); });
    // The bound only ends a broken test: the save returns at once.
    const bool returned = frame.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Closing the only descriptor drops the lock. It has to come before the assertion, because the
    // future waits for its thread when it is destroyed.
    close(holder); // lets a blocked save go on, so a failing test still ends
    ASSERT_TRUE(returned) << "the save waited for the lock";
    EXPECT_FALSE(frame.get()) << "not saved yet";
    EXPECT_EQ(dir.ReadFile("data/save.dat"), Bytes(100, 1));
    // Being held up by the lock must not start the one-second wait that follows a failed write, so
    // the very next call goes through.
    EXPECT_TRUE(SaveResult()) << "a later Frame saves";
    EXPECT_EQ(dir.ReadFile("data/save.dat"), Bytes(700, 7));
}

TEST(SaveFile, AFailedWriteIsSkipped) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(dir.Data("save.dat"));
    score = 500;
    Level = 5;
    testing::internal::CaptureStderr();
    SaveResult();
    testing::internal::GetCapturedStderr();
    // The folder must still be there: a failed save may not clear away what stands in its place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Data("save.dat")));
    EXPECT_EQ(Temporaries(dir.Path() / "data"), "");
    // With no data folder at all nothing is written either.
    std::filesystem::remove_all(dir.Path() / "data");
    SaveResult();
    // A save does not create a missing data folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
}

TEST(SaveFile, ReadingWithoutARecordKeepsTheTitleValues) {
    test::GameDir dir;
    test::ScopedCwd cwd(dir.Path());
    bestRecord.score = 1234;
    bestRecord.level = 12;
    bestRecord.panelScore = 99;
    // No file at all, then one of three bytes: both count as no record. Only panelScore falls to
    // 0, while score and level keep what the title had.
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
    // A full record is taken as it stands: neither a negative score nor the largest 32-bit Level
    // is limited or refused on reading.
    dir.WriteFile("data/save.dat", Bytes(-5, 2147483647));
    ReadBestRecord();
    EXPECT_EQ(bestRecord.score, -5);
    EXPECT_EQ(bestRecord.level, 2147483647);
}
