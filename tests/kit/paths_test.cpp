// The data folder and the user's folder: the same game, traced the same, whether it runs from a
// folder holding data/ or installed elsewhere; and a clear refusal when there is no data at all.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Places a copy of the game binary at `program` and, unless `data` is empty, the scratch folder's
// data files at `data`.
void Lay(const test::GameDir& dir, const fs::path& program, const fs::path& data) {
    fs::create_directories(dir.Path() / program.parent_path());
    // Both paths must be relative: joining an absolute path to dir.Path() would drop the scratch
    // folder and write outside it.
    fs::copy_file(ZORBATHEX_EXE, dir.Path() / program);
    // An empty path leaves the program with no data folder of its own, as the refusal test needs.
    if (!data.empty()) {
        fs::create_directories(dir.Path() / data);
        // The scratch folder's own data/ stays where it is. The game has to be started from
        // another folder, or it would find that one instead of the copy.
        for (const auto& entry : fs::directory_iterator(dir.Path() / "data")) {
            fs::copy_file(entry.path(), dir.Path() / data / entry.path().filename());
        }
    }
}

// Runs `program` from the empty folder run/ with a fresh home and no XDG variables.
test::RunResult RunFromEmptyFolder(const test::GameDir& dir, const fs::path& program) {
    // The shell expands $PWD after the cd, so HOME is an absolute path to the home/ beside run/.
    // The program path is relative to the scratch folder, hence the "../" before it. As run/
    // starts empty, whatever the game writes into its working folder shows up there.
    return test::RunShell(dir, "mkdir -p run home && cd run && env -u XDG_DATA_HOME "
                               "-u XDG_CONFIG_HOME HOME=\"$PWD/../home\" \"../" +
                                   program.string() +
                                   "\" --headless --replay ../run.replay --trace ../trace.txt");
}

// The literals are joined at compile time, so ZORBATHEX_REPLAY_DIR must be defined as a quoted
// string.
const char* const RestartReplay = ZORBATHEX_REPLAY_DIR "/restart.replay";

} // namespace

TEST(Paths, AnInstalledGameTracesAndSavesLikeThePortableOne) {
    // The portable run: data/ in the working folder, the save file in it.
    test::GameDir portable;
    // This run gives the trace and save file that both installed layouts below must match byte for
    // byte.
    const test::RunResult reference = test::RunHeadless(portable, Slurp(RestartReplay));
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string referenceSave = portable.ReadFile("data/save.dat");
    // A whole record is 8 bytes: a four-byte score followed by a four-byte Level.
    ASSERT_EQ(referenceSave.size(), 8u) << "the replay reaches game over and saves";

    const std::tuple<fs::path, fs::path, const char*> layouts[] = {
        {"prefix/bin/zorbathex", "prefix/share/zorbathex/data", "installed under a prefix"},
        {"unpacked/zorbathex", "unpacked/data", "data/ beside the program"},
    };
    for (const auto& [program, data, why] : layouts) {
        test::GameDir dir;
        Lay(dir, program, data);
        dir.WriteFile("run.replay", Slurp(RestartReplay));
        const test::RunResult run = RunFromEmptyFolder(dir, program);
        ASSERT_EQ(run.status, 0) << why << ": " << run.err;
        EXPECT_EQ(dir.ReadFile("trace.txt"), reference.trace) << why;
        EXPECT_TRUE(fs::is_empty(dir.Path() / "run")) << why << ": nothing written there";
        EXPECT_EQ(dir.ReadFile("home/.local/share/zorbathex/save.dat"), referenceSave) << why;
        // The record belongs in the user's folder, so none may appear beside the installed data.
        EXPECT_FALSE(fs::exists(dir.Path() / data / "save.dat")) << why;
    }
}

TEST(Paths, NoDataFolderAnywhereIsRefusedWithWhereItLooked) {
    test::GameDir dir;
    // The empty braces make an empty data path, so Lay copies the program alone. The scratch
    // folder's data/ is out of reach because the game starts in run/.
    Lay(dir, "prefix/bin/zorbathex", {});
    dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n5 -\n");
    const test::RunResult run = RunFromEmptyFolder(dir, "prefix/bin/zorbathex");
    EXPECT_EQ(run.status, 1);
    // The temporary folder may be reached through symbolic links, so the expected paths are built
    // from the resolved prefix.
    const fs::path prefix = fs::canonical(dir.Path() / "prefix");
    for (const fs::path& looked :
         {fs::path("data"), prefix / "share/zorbathex/data", prefix / "bin/data"}) {
        EXPECT_NE(run.err.find(looked.string()), std::string::npos) << looked << " in " << run.err;
    }
    // The first newline has to be the last character, which means one line, properly ended.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_FALSE(fs::exists(dir.Path() / "trace.txt")) << "nothing ran";
    EXPECT_TRUE(fs::is_empty(dir.Path() / "run"));
}

TEST(Paths, TheFirstInstalledRunTakesOverTheRecordKeptBesideTheData) {
    test::GameDir dir;
    Lay(dir, "unpacked/zorbathex", "unpacked/data");
    // Both numbers are little-endian: 3f 42 0f 00 is 0x0f423f = 999999, and 4d is 77. The length 8
    // must be given, since a plain C string would end at the first zero byte, after three.
    const std::string old("\x3f\x42\x0f\x00\x4d\x00\x00\x00", 8); // 999999 at Level 77
    dir.WriteFile("unpacked/data/save.dat", old);
    dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n5 -\n");
    const test::RunResult run = RunFromEmptyFolder(dir, "unpacked/zorbathex");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.ReadFile("home/.local/share/zorbathex/save.dat"), old);
    // The record reaches the trace only if it was taken over before the title was drawn.
    EXPECT_NE(dir.ReadFile("trace.txt").find("999999"), std::string::npos) << "shown on the title";
    // Taken over means copied: the file beside the data keeps its bytes.
    EXPECT_EQ(dir.ReadFile("unpacked/data/save.dat"), old) << "the old file is left alone";
}

TEST(Paths, APlayersOwnDataFolderIsNotTakenForTheGames) {
    test::GameDir portable;
    const test::RunResult reference = test::RunHeadless(portable, Slurp(RestartReplay));
    ASSERT_EQ(reference.status, 0) << reference.err;
    // How the game is started in a folder holding a data/ of the player's own; where the save
    // file must land; and whether the game's own data is drawn.
    const std::tuple<std::string, std::string, bool, const char*> cases[] = {
        {"", "home/.local/share/zorbathex/save.dat", true, "the installed game"},
        {"--installed", "home/.local/share/zorbathex/save.dat", true, "forced installed"},
        {"--portable", "run/data/save.dat", false, "forced portable: the player's data/"},
    };
    for (const auto& [option, save, drawn, why] : cases) {
        test::GameDir dir;
        Lay(dir, "prefix/bin/zorbathex", "prefix/share/zorbathex/data");
        dir.WriteFile("run.replay", Slurp(RestartReplay));
        fs::create_directories(dir.Path() / "run/data");
        // The folder has the name the game looks for but none of its files, so a game that accepts
        // any data/ in the working folder is caught here.
        dir.WriteFile("run/data/notes.txt", "mine");
        // The option goes before the other arguments; an empty one only leaves an extra space in
        // the command.
        const test::RunResult run = test::RunShell(
            dir, "mkdir -p home && cd run && env -u XDG_DATA_HOME HOME=\"$PWD/../home\" "
                 "../prefix/bin/zorbathex " +
                     option + " --headless --replay ../run.replay --trace ../trace.txt");
        ASSERT_EQ(run.status, 0) << why << ": " << run.err;
        // Compares two truths: the trace must equal the reference when the game's own data is
        // used, and must differ when --portable makes it use the player's folder.
        EXPECT_EQ(dir.ReadFile("trace.txt") == reference.trace, drawn) << why;
        EXPECT_EQ(dir.ReadFile(save).size(), 8u) << why;
        // With --portable the save file lands in this folder, so the check for notes.txt as its
        // single entry applies only to the other two cases.
        if (drawn) {
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "run/data"),
                                    fs::directory_iterator()),
                      1)
                << why << ": the player's folder is left alone";
        }
    }
    // In the game's own folder --installed still keeps the record in the user's folder.
    test::GameDir own;
    Lay(own, "prefix/bin/zorbathex", "prefix/share/zorbathex/data");
    own.WriteFile("run.replay", Slurp(RestartReplay));
    // Run from the scratch folder itself, whose data/ is the game's. That folder makes the first
    // test's run portable, so here the option alone moves the record.
    const test::RunResult run = test::RunShell(
        own, "mkdir -p home && env -u XDG_DATA_HOME HOME=\"$PWD/home\" prefix/bin/zorbathex "
             "--installed --headless --replay run.replay --trace trace.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(own.ReadFile("trace.txt"), reference.trace);
    EXPECT_FALSE(fs::exists(own.Data("save.dat")));
    EXPECT_EQ(own.ReadFile("home/.local/share/zorbathex/save.dat").size(), 8u);
}

TEST(Paths, ThePlayersFolderFollowsTheXdgRulesAndSaysWhenThereIsNone) {
    // 5000 characters are more than Linux's limit of 4096 for a path, so no file can be opened
    // under such a HOME.
    const std::string longName(5000, 'h');
    // The environment of an installed game; where its record lands (empty: nowhere, said once).
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"XDG_DATA_HOME= HOME=\"$PWD/../home\"", "home/.local/share/zorbathex/save.dat",
         "an empty XDG_DATA_HOME counts as unset"},
        {"XDG_DATA_HOME=rel HOME=\"$PWD/../home\"", "home/.local/share/zorbathex/save.dat",
         "a relative XDG_DATA_HOME counts as unset"},
        {"XDG_DATA_HOME=\"$PWD/../xdg\" HOME=\"$PWD/../home\"", "xdg/zorbathex/save.dat",
         "an absolute XDG_DATA_HOME is used"},
        {"-u XDG_DATA_HOME -u HOME", "", "no HOME"},
        {"-u XDG_DATA_HOME HOME=", "", "an empty HOME"},
        {"-u XDG_DATA_HOME HOME=relative", "", "a relative HOME"},
        {"-u XDG_DATA_HOME HOME=/" + longName, "", "a HOME too long for a path"},
        {"-u XDG_DATA_HOME HOME=\"$PWD/../file\"", "", "a HOME that is a file"},
    };
    // A game of before these rules may have left one there, as root.
    const bool rootFolderBefore = fs::exists("/zorbathex");
    // Each environment is pasted right after env, so its -u options come before its assignments,
    // and $PWD is expanded once the shell is in run/.
    for (const auto& [environment, save, why] : cases) {
        test::GameDir dir;
        Lay(dir, "prefix/bin/zorbathex", "prefix/share/zorbathex/data");
        dir.WriteFile("run.replay", Slurp(RestartReplay));
        // The last case points HOME at this file; no folder can be made beneath a plain file.
        dir.WriteFile("file", "not a folder");
        const test::RunResult run = test::RunShell(
            dir, "mkdir -p run home && cd run && env " + environment +
                     " ../prefix/bin/zorbathex --headless --replay ../run.replay --trace "
                     "../trace.txt");
        // Having nowhere to keep the record must not stop the game: the replay still runs to its
        // end with status 0.
        ASSERT_EQ(run.status, 0) << why << ": " << run.err;
        // A relative XDG_DATA_HOME or HOME used as it stands would create a folder in here.
        EXPECT_TRUE(fs::is_empty(dir.Path() / "run")) << why;
        // An empty XDG_DATA_HOME simply joined to "/zorbathex" would name a folder at the root. If
        // one was there before the test, this proves nothing and is passed over.
        EXPECT_TRUE(rootFolderBefore || !fs::exists("/zorbathex")) << why;
        if (!save.empty()) {
            EXPECT_EQ(dir.ReadFile(save).size(), 8u) << why;
            // When the record has a place, the game prints nothing to the error stream.
            EXPECT_EQ(run.err, "") << why;
        } else {
            EXPECT_NE(run.err.find("nowhere to keep the best score"), std::string::npos)
                << why << ": " << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << why << ": once: " << run.err;
        }
    }
}
