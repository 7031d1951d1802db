// Replay files: what parses, what is refused with the line named, and the round trip.
#include "kit/replay.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(Replay, ParsesRunsOfKeys) {
    std::string error;
    // Mixes comments, blank lines, indentation and a CRLF ending between the runs. None of these
    // may add a run or change one.
    const auto replay = kit::ParseReplay("ZORBATHEX-REPLAY 1\n"
                                         "# a comment\n"
                                         "seed 18446744073709551615\n"
                                         "\n"
                                         "60 -\n"
                                         "   # indented comment\n"
                                         "1 X\n"
                                         "300 Z,LEFT\r\n"
                                         "20 R,Z,RIGHT,UP,DOWN,X,LEFT\n",
                                         "r", error);
    ASSERT_TRUE(replay) << error;
    // The largest value 64 bits can hold, 2^64 - 1, is a valid seed. The next number up is refused
    // in BadLinesAreNamed.
    EXPECT_EQ(replay->seed, 18446744073709551615ULL);
    ASSERT_EQ(replay->runs.size(), 4u);
    EXPECT_EQ(replay->runs[0].count, 60u);
    // A dash stands for a run with no key held.
    EXPECT_EQ(replay->runs[0].keys, 0);
    EXPECT_EQ(replay->runs[1].keys, kit::ReplayX);
    EXPECT_EQ(replay->runs[2].count, 300u);
    EXPECT_EQ(replay->runs[2].keys, kit::ReplayZ | kit::ReplayLeft);
    // The last line names seven keys in mixed order. Each has its own bit, so together they give
    // 2^7 - 1 = 127, whatever order they are written in.
    EXPECT_EQ(replay->runs[3].keys, 127);
}

TEST(Replay, ALineOfTheLongestLengthIsRead) {
    std::string error;
    // The "# " takes two bytes, so the comment is exactly as long as a line may be. It is used
    // once with LF and once with CRLF, which shows that the carriage return does not count towards
    // the length.
    const std::string comment = "# " + std::string(kit::MaxReplayLineBytes - 2, 'x');
    const auto replay = kit::ParseReplay(
        "ZORBATHEX-REPLAY 1\nseed 1\n" + comment + "\n2 X\n" + comment + "\r\n", "r", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->runs.size(), 1u);
}

TEST(Replay, BadLinesAreNamed) {
    const std::string ok = "ZORBATHEX-REPLAY 1\nseed 1\n";
    const std::string v2 = "ZORBATHEX-REPLAY 2\nseed 1\n";
    // Each pair is a file's text and the start of its error. When something is missing at the end
    // of the text, the last line is named: a lone header gives r:1. A missing rules line is
    // reported at the first frame line when there is one (r:4), and otherwise at the end (r:3).
    // Once the frames have begun, or when a word starts with a capital, a line is read as a frame
    // line, so "name Ada" after "1 -" is reported as a bad count.
    const std::tuple<std::string, std::string> cases[] = {
        {"", "r:1: the first line must be"},
        {"ZORBATHEX-REPLAY 3\nseed 1\n", "r:1: the first line must be"},
        {" ZORBATHEX-REPLAY 1\nseed 1\n", "r:1: the first line must be"},
        {"ZORBATHEX-REPLAY 1\n", "r:1: missing 'seed N'"},
        {"ZORBATHEX-REPLAY 1\nsed 1\n", "r:2: expected 'seed N'"},
        {"ZORBATHEX-REPLAY 1\nseed -1\n", "r:2: the seed must be"},
        {"ZORBATHEX-REPLAY 1\nseed 18446744073709551616\n", "r:2: the seed must be"},
        {"ZORBATHEX-REPLAY 1\nseed 1 2\n", "r:2: expected 'seed N'"},
        {ok + "0 -\n", "r:3: the count must be"},
        {ok + "100000001 -\n", "r:3: the count must be"},
        {ok + "99999999999999999999 -\n", "r:3: the count must be"},
        {ok + "+5 -\n", "r:3: the count must be"},
        {ok + "5\n", "r:3: expected 'COUNT KEYS'"},
        {ok + "5 X extra\n", "r:3: expected 'COUNT KEYS'"},
        {ok + "1 -\n\n5 SPACE\n", "r:5: unknown key 'SPACE'"},
        {ok + "5 Z,Z\n", "r:3: key 'Z' given twice"},
        {ok + "5 Z,\n", "r:3: unknown key ''"},
        {ok + "5 z\n", "r:3: unknown key 'z'"},
        {ok + "5 Z, X\n", "r:3: expected 'COUNT KEYS'"},
        // Version 1 has no fields.
        {ok + "rules 1\n1 -\n", "r:3: the count must be"},
        // Version 2: the rules version is required, once, before the first Frame line.
        {v2 + "name Ada\n1 -\n", "r:4: missing 'rules R' line before the first"},
        {v2 + "name Ada\n", "r:3: missing 'rules R' line"},
        {v2 + "rules\n1 -\n", "r:3: expected 'rules R'"},
        {v2 + "rules 1\nrules 1\n1 -\n", "r:4: the rules version is given twice"},
        {v2 + "rules 1\nseed 2\n1 -\n", "r:4: the seed is given twice"},
        {v2 + "rules 1\n1 -\nname Ada\n", "r:5: the count must be"},
        {v2 + "rules 1\nName Ada\n", "r:4: the count must be"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(kit::ParseReplay(text, "r", error)) << text;
        // A result of 0 from rfind with position 0 means that the error starts with the message.
        // The wording after it is left open.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
        // The program prints this error as a single line on stderr, so text quoted from the file
        // must not bring a line break with it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(Replay, FormatsWhatItParses) {
    kit::Replay replay;
    replay.seed = 42;
    for (int i = 0; i < 3; ++i) {
        // Frames are added one at a time, and equal neighbours join into one run: three calls with
        // no keys become "3 -".
        kit::AppendFrame(replay, 0);
    }
    kit::AppendFrame(replay, kit::ReplayX);
    kit::AppendFrame(replay, kit::ReplayZ | kit::ReplayRight);
    kit::AppendFrame(replay, kit::ReplayZ | kit::ReplayRight);
    const std::string text = kit::FormatReplay(replay);
    // Keys are written in a fixed order, not the order they were combined in, so Z and RIGHT come
    // out as "RIGHT,Z". A new Replay is version 1 unless told otherwise, hence the header.
    EXPECT_EQ(text, "ZORBATHEX-REPLAY 1\nseed 42\n3 -\n1 X\n2 RIGHT,Z\n");
    std::string error;
    const auto back = kit::ParseReplay(text, "r", error);
    ASSERT_TRUE(back) << error;
    // Formatting the parsed text again gives the same bytes, so a file does not drift when it is
    // read and rewritten.
    EXPECT_EQ(kit::FormatReplay(*back), text);
}

// Version 2: the fields this game knows are kept, whatever else is skipped, and the result
// writes back as the canonical file.
TEST(Replay, Version2FieldsAreReadAndWrittenBack) {
    std::string error;
    // Puts known fields beside a comment, an unknown field, control characters and two broken game
    // lines. Unlike a bad frame line, none of these makes the file unreadable.
    const auto replay = kit::ParseReplay("ZORBATHEX-REPLAY 2\n"
                                         "seed 7\n"
                                         "rules 1\n"
                                         "# a comment between fields\n"
                                         "name   Ada\tLovelace \x01 \r\n"
                                         "colour blue\n"
                                         "date 2026-12-14T20:31:07Z\n"
                                         "game 1 12030 11 3023 speed\n"
                                         "game 2 1x 11 3023 speed\n"
                                         "game 3 0 1\n"
                                         "game 2 40 2 5000 normal\n"
                                         "3 -\n"
                                         "1 X\n",
                                         "r", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->version, 2);
    EXPECT_EQ(replay->seed, 7u);
    EXPECT_EQ(replay->rules, "1");
    // The blanks around the name are dropped and the one before \x01 is kept. The tab and \x01
    // each become a question mark.
    EXPECT_EQ(replay->name, "Ada?Lovelace ?") << "blanks inside kept, controls shown as '?'";
    EXPECT_EQ(replay->date, "2026-12-14T20:31:07Z");
    // "1x" is not a number and "game 3 0 1" has too few values, so both lines go. The second "game
    // 2" line is still taken, because the broken one before it left nothing behind.
    const std::vector<kit::ReplayGame> games = {{1, 12030, 11, 3023, "speed"},
                                                {2, 40, 2, 5000, "normal"}};
    EXPECT_EQ(replay->games, games) << "malformed game lines are advisory and skipped";
    ASSERT_EQ(replay->runs.size(), 2u);
    // The comment and the unknown colour field are gone, and the rest follows in the writer's own
    // order. Reading this text and writing it again must change nothing.
    const std::string canonical = "ZORBATHEX-REPLAY 2\nseed 7\nrules 1\nname Ada?Lovelace ?\n"
                                  "date 2026-12-14T20:31:07Z\ngame 1 12030 11 3023 speed\n"
                                  "game 2 40 2 5000 normal\n3 -\n1 X\n";
    EXPECT_EQ(kit::FormatReplay(*replay), canonical);
    const auto back = kit::ParseReplay(canonical, "r", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(kit::FormatReplay(*back), canonical);

    // A version-1 file stays version 1, and version 1 is written without fields.
    kit::Replay v1 = *replay;
    // The copy still holds its rules, name, date and games; the version alone decides that the
    // writer leaves them out.
    v1.version = 1;
    EXPECT_EQ(kit::FormatReplay(v1), "ZORBATHEX-REPLAY 1\nseed 7\n3 -\n1 X\n");
}

TEST(Replay, OnlyAnotherRulesVersionIsRefused) {
    kit::Replay replay;
    // An empty result means the replay may be played. A version 1 file cannot state its rules, so
    // there is nothing to compare.
    EXPECT_EQ(kit::CheckRules(replay, "1", "r"), "") << "version 1 plays as the current rules";
    replay.version = 2;
    replay.rules = "1";
    EXPECT_EQ(kit::CheckRules(replay, "1", "r"), "");
    // "12" starts with "1", so this case fails if the versions are compared by prefix instead of
    // as a whole.
    replay.rules = "12";
    EXPECT_EQ(kit::CheckRules(replay, "1", "r"),
              "r: recorded under rules version '12', and this game plays rules version '1'");
}

TEST(Replay, TheProgramRefusesABadReplayWithStatus2) {
    test::GameDir dir;
    const test::RunResult run = test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 3\n10 -\n2 Q\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zorbathex: run.replay:4: unknown key 'Q'\n");
    EXPECT_EQ(run.trace, "") << "nothing runs";
}

TEST(Replay, BadCommandLinesExitWith2) {
    test::GameDir dir;
    // The arguments, the exit status they must give, and a label for failure messages. Asking for
    // the help or the version is a success, so those two exit with 0.
    const std::tuple<std::string, int, const char*> cases[] = {
        {"--bogus", 2, "unknown option"},
        {"--seed banana --headless", 2, "malformed seed"},
        {"--headless", 2, "headless needs a replay"},
        {"--help", 0, "help"},
        {"--version", 0, "version"},
    };
    for (const auto& [arguments, status, why] : cases) {
        // The arguments pass through a shell, so the redirection applies and standard output goes
        // to a file in the test's folder.
        const test::RunResult run = test::RunGame(dir, arguments + " > out.txt");
        EXPECT_EQ(run.status, status) << why << ": " << run.err;
        // A refused command line also explains the usage. The file errors further down are
        // compared whole and carry no usage text.
        if (status == 2) {
            EXPECT_EQ(run.err.rfind("zorbathex: ", 0), 0u) << why << ": " << run.err;
            EXPECT_NE(run.err.find("Usage:"), std::string::npos) << why;
        }
    }
    const test::RunResult missing = test::RunGame(dir, "--headless --replay missing.replay");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "zorbathex: missing.replay: cannot read the replay\n");
    // A recording that could not be saved is refused before anything is played.
    const test::RunResult unwritable = test::RunGame(dir, "--record no/such/folder/r.replay");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err, "zorbathex: no/such/folder/r.replay: cannot write the replay\n");
}

// Files that are not replays: refused after reading a bounded amount, in one printable line that
// names the file and the line.
TEST(Replay, BadFilesGetOneSafeLine) {
    const std::string ok = "ZORBATHEX-REPLAY 1\nseed 1\n";
    const std::string longKey(1000, 'A');
    // The first three cases write no file and point the program at a device, a folder and a name
    // with an escape byte. The others put the fault in a file named r. The text with a NUL byte is
    // built with an explicit length of 6, since a plain C string would end at the NUL. "# " plus
    // 4095 characters is 4097 bytes, one more than a line may have.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // file content (none: not written), --replay argument, the message after "zorbathex: "
        {"", "/dev/zero", "/dev/zero:1: a line longer than 4096 bytes"},
        {"", ".", ".: is a folder, not a replay file"},
        {"", "\"$(printf 'a\\033b')\"", "a\\x1bb: cannot read the replay"},
        {ok + "5 \x1b]0;owned\x07\n", "r", "r:3: unknown key '\\x1b]0;owned\\x07'"},
        {ok + std::string("5 Z\0Q\n", 6), "r", "r:3: unknown key 'Z\\x00Q'"},
        {ok + "5 " + longKey + "\n", "r", "r:3: unknown key '" + longKey.substr(0, 24) + "...'"},
        {ok + "5 " + std::string(1 << 20, 'A') + "\n", "r", "r:3: a line longer than 4096 bytes"},
        {ok + "# " + std::string(4095, 'x') + "\n1 -\n", "r", "r:3: a line longer than 4096 bytes"},
        {ok + "1 -\n" + std::string(4097, ' ') + "\n", "r", "r:4: a line longer than 4096 bytes"},
    };
    for (const auto& [content, argument, message] : cases) {
        // A new folder for each case, so neither r nor t.txt can be left over from the one before.
        test::GameDir dir;
        if (!content.empty()) {
            dir.WriteFile("r", content);
        }
        // The argument is pasted in unquoted, so the shell runs the printf in the third case and
        // passes a real escape byte in the file name.
        const test::RunResult run =
            test::RunGame(dir, "--headless --replay " + argument + " --trace t.txt");
        EXPECT_EQ(run.status, 2) << message;
        // Compared whole but shown cut: a failure here may be a megabyte of raw bytes.
        EXPECT_TRUE(run.err == "zorbathex: " + message + "\n")
            << "expected: " << message << "\ngot: " << run.err.substr(0, 200);
        EXPECT_EQ(dir.ReadFile("t.txt"), "") << "nothing runs";
    }
    // An endless stream of comments ends at the size limit, on the line reached.
    test::GameDir dir;
    // Each line is "# ", 1000 characters and a line break: 1003 bytes, well within the line limit
    // and never a frame. That leaves the total size to stop the reading, after roughly 66,900
    // lines. The dollar sign is meant for the shell, which fills in GAME.
    const test::RunResult run = test::RunShell(
        dir, "yes '# " + std::string(1000, 'x') + "' | \"$GAME\" --headless --replay /dev/stdin");
    EXPECT_EQ(run.status, 2);
    // The number of the line reached is not checked, just that the message has the source in front
    // and the size limit after it.
    EXPECT_EQ(run.err.rfind("zorbathex: /dev/stdin:", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(": the file is larger than 67108864 bytes"), std::string::npos)
        << run.err;
}

// Exit status 2 for a bad command line or input file, 1 for a failure while running; a refused
// command line leaves every file as it was.
TEST(Replay, ARefusedCommandLineTouchesNoFile) {
    // The replay itself is valid, so a refusal below comes from the command line and not from this
    // file.
    const std::string replay = "ZORBATHEX-REPLAY 1\nseed 1\n3 -\n";
    // "./r.replay" is the same file under another spelling, so comparing the two arguments as text
    // would miss it. The quotes around nothing make the shell pass an empty argument instead of
    // none. The bad seed comes with --record on an existing file, which must not be emptied before
    // the seed is checked.
    const std::tuple<std::string, const char*> cases[] = {
        {"--headless --replay r.replay --trace r.replay", "--replay and --trace name the same"},
        {"--headless --replay r.replay --trace ./r.replay", "--replay and --trace name the same"},
        {"--headless --replay ''", "--replay: an empty path"},
        {"--headless --replay r.replay --trace ''", "--trace: an empty path"},
        {"--seed -1 --record r.replay", "--seed"},
        {"--headless --replay r.replay --trace no/such/folder/t.txt",
         "no/such/folder/t.txt: cannot write the trace"},
    };
    for (const auto& [arguments, message] : cases) {
        test::GameDir dir;
        dir.WriteFile("r.replay", replay);
        const test::RunResult run = test::RunGame(dir, arguments);
        EXPECT_EQ(run.status, 2) << arguments << ": " << run.err;
        EXPECT_EQ(run.err.rfind(std::string("zorbathex: ") + message, 0), 0u)
            << arguments << " gave: " << run.err;
        // The same bytes as before the run: a refused recording or trace has not cut the file
        // short or replaced it.
        EXPECT_EQ(dir.ReadFile("r.replay"), replay) << arguments;
    }
}
