// The command line: what --seed takes, empty paths, and two options naming one file.
#include "frame/options.h"
#include "kit/replay.h"

#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Parsed {
    std::optional<Options> options;
    // Starts at -1, so a test that finds 2 knows ParseOptions wrote it.
    int exitCode = -1;
    std::string err;
};

// Runs ParseOptions on a hand-made command line and keeps its result, exit code and error text
// together. The arguments come by value because argv needs writable characters that stay alive
// during the call.
Parsed Parse(std::vector<std::string> arguments) {
    // The program name fills argv[0]. It has to go in before the pointers are collected, since
    // inserting into the vector moves the strings and would leave argv dangling.
    arguments.insert(arguments.begin(), "zorbathex");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    Parsed parsed;
    // Each capture has to be closed by GetCapturedStderr before the next one starts, as GoogleTest
    // allows only one stderr capture at a time.
    testing::internal::CaptureStderr();
    parsed.options = ParseOptions(int(argv.size()), argv.data(), parsed.exitCode);
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

std::string FirstLine(const std::string& text) {
    // Without a newline, find gives npos and substr returns the whole text; empty text stays
    // empty.
    return text.substr(0, text.find('\n'));
}

} // namespace

// Each row is a text, whether it is accepted, and its value, which is unused for refused rows. The
// rows fix the grammar as plain decimal digits: 007 is 7 and not octal, signs, blanks and suffixes
// are refused, and the largest 64-bit value passes while one more is an error instead of wrapping
// to 0.
TEST(Options, SeedTakesExactlyWhatAReplayFileTakes) {
    constexpr auto Max = std::numeric_limits<std::uint64_t>::max();
    const std::tuple<std::string, bool, std::uint64_t> cases[] = {
        {"0", true, 0},
        {"12345", true, 12345},
        {"007", true, 7},
        {"18446744073709551615", true, Max},
        {"18446744073709551616", false, 0},
        {"99999999999999999999999", false, 0},
        {"-1", false, 0},
        {"-0", false, 0},
        {"+5", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"5x", false, 0},
        {"", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"\x1b[2J", false, 0},
    };
    for (const auto& [text, accepted, value] : cases) {
        // Both spellings, the value as its own argument and joined with an equals sign, must give
        // the same answer.
        for (const std::vector<std::string>& form :
             {std::vector<std::string>{"--seed", text}, {"--seed=" + text}}) {
            const Parsed parsed = Parse(form);
            ASSERT_EQ(bool(parsed.options), accepted) << "'" << text << "': " << parsed.err;
            if (accepted) {
                EXPECT_EQ(parsed.options->seed, value) << text;
                continue;
            }
            EXPECT_EQ(parsed.exitCode, 2) << text;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test.
            EXPECT_EQ(FirstLine(parsed.err).rfind("zorbathex: --seed", 0), 0u)
                << "'" << text << "' gave: " << parsed.err;
            // The row with a raw escape character must not reach the terminal unchanged through
            // the error message.
            EXPECT_EQ(FirstLine(parsed.err).find('\x1b'), std::string::npos) << "escaped";
        }
        // The same words as a replay's seed line (blanks there only separate words).
        if (text.find(' ') == std::string::npos && !text.empty()) {
            std::string error;
            const auto replay =
                kit::ParseReplay("ZORBATHEX-REPLAY 1\nseed " + text + "\n", "r", error);
            // Keeps the two readers in step: a seed accepted on the command line but refused in a
            // replay file, or the other way round, fails here.
            EXPECT_EQ(bool(replay), accepted) << "the replay reader disagrees on '" << text << "'";
        }
    }
}

TEST(Options, EmptyPathsAreRefused) {
    const std::vector<std::string> cases[] = {
        {"--headless", "--replay", ""},
        {"--replay="},
        {"--record", ""},
        {"--record="},
        {"--trace", ""},
        {"--trace="},
        // An empty value never takes the next argument as the path.
        {"--trace=", "--headless"},
        {"--record=", "--seed"},
        {"--headless", "--replay=", "--trace"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Parsed parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options) << arguments.back() << " was taken as 'not given'";
        EXPECT_EQ(parsed.exitCode, 2) << arguments.back();
        // Works out which option the message must name. With an empty last argument it is the one
        // before it, so --headless, --replay and an empty string give --replay. Otherwise it stays
        // empty and the loop takes the first argument with an equals sign, cut before that sign:
        // --record= followed by --seed gives --record.
        std::string option = arguments.back().empty() ? arguments[arguments.size() - 2] : "";
        for (const std::string& argument : arguments) {
            if (option.empty() && argument.find('=') != std::string::npos) {
                option = argument.substr(0, argument.find('='));
            }
        }
        EXPECT_EQ(FirstLine(parsed.err).rfind("zorbathex: " + option, 0), 0u) << parsed.err;
    }
}

// A row with a text must be refused with exactly that pair of options in the message; a row with
// nullptr must be accepted. Files count as the same through a relative detour, an absolute path, a
// symbolic link or a hard link, and also when the file does not exist yet. A dash for --trace
// never clashes, and equal file names in different folders are different files.
TEST(Options, TwoOptionsNamingOneFileAreRefused) {
    test::GameDir dir;
    // The relative paths in the rows and in the calls below resolve against this folder. Being
    // declared after dir, cwd is destroyed before it.
    const test::ScopedCwd cwd(dir.Path());
    dir.WriteFile("r.replay", "ZORBATHEX-REPLAY 1\nseed 1\n1 -\n");
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("r.replay", "link.replay");
    std::filesystem::create_hard_link("r.replay", "hard.replay");
    const std::tuple<std::vector<std::string>, const char*> cases[] = {
        {{"--replay", "r.replay", "--trace", "r.replay"}, "--replay and --trace"},
        {{"--replay", "r.replay", "--trace", "sub/../r.replay"}, "--replay and --trace"},
        {{"--replay", "r.replay", "--trace", (dir.Path() / "r.replay").string()},
         "--replay and --trace"},
        {{"--replay", "link.replay", "--trace", "r.replay"}, "--replay and --trace"},
        {{"--replay", "hard.replay", "--trace", "r.replay"}, "--replay and --trace"},
        {{"--record", "new.replay", "--trace", "./new.replay"}, "--record and --trace"},
        {{"--record", "sub/new", "--trace", "sub//new"}, "--record and --trace"},
        {{"--replay", "r.replay", "--trace", "-"}, nullptr},
        {{"--record", "new.replay", "--trace", "-"}, nullptr},
        {{"--replay", "r.replay", "--trace", "t.txt"}, nullptr},
        {{"--record", "sub/r.replay", "--trace", "r.replay"}, nullptr},
    };
    for (const auto& [arguments, refused] : cases) {
        const Parsed parsed = Parse(arguments);
        // Relies on each row having four arguments, with the two paths at positions 1 and 3.
        const std::string what = arguments[1] + " " + arguments[3];
        if (refused == nullptr) {
            EXPECT_TRUE(parsed.options) << what << ": " << parsed.err;
            continue;
        }
        EXPECT_FALSE(parsed.options) << what;
        EXPECT_EQ(parsed.exitCode, 2) << what;
        EXPECT_EQ(FirstLine(parsed.err),
                  std::string("zorbathex: ") + refused + " name the same file")
            << what;
    }
    // An accepted row names new.replay too, so this also shows that parsing alone does not create
    // the record file.
    EXPECT_FALSE(std::filesystem::exists("new.replay")) << "nothing is created by a refusal";
}

TEST(Options, HelpOrVersionThatCannotBeWrittenIsAFailure) {
    test::GameDir dir;
    dir.WriteFile("run.replay", "ZORBATHEX-REPLAY 1\nseed 1\n1 -\n");
    for (const char* option : {"--help", "--version"}) {
        const test::RunResult written = test::RunGame(dir, std::string(option) + " > out.txt");
        EXPECT_EQ(written.status, 0) << option;
        EXPECT_FALSE(dir.ReadFile("out.txt").empty()) << option;
        // On Linux, each write to /dev/full fails as if the disk were full, so the program has to
        // notice the failed output and exit with 1 instead of 0.
        const test::RunResult full = test::RunGame(dir, std::string(option) + " > /dev/full");
        EXPECT_EQ(full.status, 1) << option;
        EXPECT_EQ(full.err, "zorbathex: cannot write to standard output\n") << option;
    }
    // An empty --trace= made a file named after the next argument.
    const test::RunResult run = test::RunGame(dir, "--trace= --headless --replay run.replay");
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "--headless"));
}
