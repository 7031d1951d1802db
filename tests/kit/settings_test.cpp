// The settings file: what each line sets, what is refused and reported, the written file read
// back, and the atomic replacement.
#include "kit/sdl/settings.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Starts from the defaults and applies one change, so an expected value names just what differs.
// The parameter is a plain function pointer, which a lambda converts to as long as it captures
// nothing.
kit::Settings With(void (*change)(kit::Settings&)) {
    kit::Settings s;
    change(s);
    return s;
}

// Reads the bytes as they are, without going through the settings parser. A file that cannot be
// opened gives an empty string.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Needed for text longer than one character, such as an escaped byte; the std::string constructor
// repeats a single character.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

} // namespace

TEST(Settings, LinesSetTheirValue) {
    struct Case {
        const char* text;
        kit::Settings expected;
    };
    // The expected value is a complete Settings, so a line that also disturbs another setting
    // fails its case. Blanks around names and values do not count, with or without a CRLF ending,
    // but those inside a name stay: "  Ada L. " is read as "Ada L.".
    const Case cases[] = {
        {"", kit::Settings{}},
        {"# only a comment\n\n   \n", kit::Settings{}},
        {"volume = 40\n", With([](kit::Settings& s) { s.volume = 40; })},
        {"  volume=0  \r\n", With([](kit::Settings& s) { s.volume = 0; })},
        {"mute = yes\nfullscreen = on\n", With([](kit::Settings& s) {
             s.mute = true;
             s.fullscreen = true;
         })},
        {"mute = no\n", kit::Settings{}},
        {"keep_replays = no\nname =  Ada L. \n", With([](kit::Settings& s) {
             s.keepReplays = false;
             s.name = "Ada L.";
         })},
        {"scaling = integer\n", With([](kit::Settings& s) { s.scaling = kit::Scaling::Integer; })},
        {"scaling = stretch\n", With([](kit::Settings& s) { s.scaling = kit::Scaling::Stretch; })},
        {"fire = Space\nspecial = Left Shift\n", With([](kit::Settings& s) {
             s.keys[kit::ActFire] = SDL_SCANCODE_SPACE;
             s.keys[kit::ActSpecial] = SDL_SCANCODE_LSHIFT;
         })},
        // Z and X swapped: each key is still used once.
        {"fire = X\nspecial = Z\n", With([](kit::Settings& s) {
             s.keys[kit::ActFire] = SDL_SCANCODE_X;
             s.keys[kit::ActSpecial] = SDL_SCANCODE_Z;
         })},
        {"left = A\nright = D\nup = W\ndown = S\nrestart = Keypad 0\n", With([](kit::Settings& s) {
             // The array runs left, right, up, down, fire, special, restart. The text does not
             // mention fire and special, so they keep their defaults, Z and X.
             s.keys = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W,   SDL_SCANCODE_S,
                       SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_KP_0};
         })},
    };
    for (const Case& c : cases) {
        const kit::ParsedSettings parsed = kit::ParseSettings(c.text);
        // The streamed part runs only when the check fails, so problems[0] is not touched while
        // the list is empty.
        EXPECT_TRUE(parsed.problems.empty()) << c.text << parsed.problems[0];
        EXPECT_TRUE(parsed.settings == c.expected) << c.text;
    }
}

TEST(Settings, BadLinesKeepTheDefaultAndAreNamed) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string problem;
    };
    // Two keys in conflict are reported without a line number, because the clash can be with a
    // default that no line mentions: "fire = X" meets the default of special. The text with a NUL
    // byte uses the s suffix, which keeps the bytes after it. Quotes are cut after 24 bytes of
    // input, counted before escaping, so 24 bytes of \xff fill 96 characters.
    const Case cases[] = {
        {"volume = 101\n", "line 1: volume must be"},
        {"volume = -5\n", "line 1: volume must be"},
        {"volume = 50%\n", "line 1: volume must be"},
        {"volume =\n", "line 1: volume must be"},
        {"mute = maybe\n", "line 1: mute must be yes or no"},
        {"keep_replays = never\n", "line 1: keep_replays must be yes or no"},
        {"name = " + std::string(41, 'n') + "\n", "line 1: name must be at most 40 bytes"},
        {"name = a\x01b\n", "line 1: name must be at most 40 bytes of printable text"},
        {"\n\nscaling = blurry\n", "line 3: scaling must be"},
        {"colour = red\n", "line 1: unknown setting 'colour'"},
        {"just some words\n", "line 1: expected 'name = value'"},
        {"fire = Banana\n", "line 1: no key is named 'Banana'"},
        {"fire = P\n", "line 1: 'P' is kept"},
        {"special = F12\n", "line 1: 'F12' is kept"},
        {"fire = X\n", "fire and special share the key 'X'"},
        {"left = Up\n", "left and up share the key 'Up'"},
        // Quoted as printable text and cut short: the report goes to a terminal.
        {"fire = Z\0junk\n"s, "line 1: no key is named 'Z\\x00junk'"},
        {"title\x1b]0;x\x07 = 1\n", "line 1: unknown setting 'title\\x1b]0;x\\x07'"},
        {std::string(100000, 'w') + " = 1\n",
         "line 1: unknown setting '" + std::string(24, 'w') + "...'"},
        {"fire = " + std::string(5000, '\xff') + "\n",
         "line 1: no key is named '" + Repeat("\\xff", 24) + "...'"},
    };
    for (const Case& c : cases) {
        const kit::ParsedSettings parsed = kit::ParseSettings(c.text);
        // Exactly one problem for each text, asserted because the next line reads it.
        ASSERT_EQ(parsed.problems.size(), 1u) << c.text;
        EXPECT_EQ(parsed.problems[0].rfind(c.problem, 0), 0u) << parsed.problems[0];
        // A refused value leaves the default in place, and this holds for the shared keys too:
        // after "fire = X" the fire key is back to Z.
        EXPECT_TRUE(parsed.settings == kit::Settings{}) << c.text;
    }
    // Good lines around a bad one still count.
    const kit::ParsedSettings mixed =
        kit::ParseSettings("volume = 30\nvolume = loud\nmute = yes\n");
    // The bad second volume line neither replaces the 30 nor puts the default back.
    EXPECT_EQ(mixed.settings.volume, 30);
    EXPECT_TRUE(mixed.settings.mute);
    // The refused line is handed back word for word, so that a later save can write it out again
    // instead of losing what the player typed.
    EXPECT_EQ(mixed.keptLines, std::vector<std::string>{"volume = loud"});
}

TEST(Settings, WrittenFileReadsBackWithItsKeptLines) {
    const kit::Settings changed = With([](kit::Settings& s) {
        s.volume = 70;
        s.mute = true;
        s.fullscreen = true;
        s.scaling = kit::Scaling::Integer;
        s.keys[kit::ActFire] = SDL_SCANCODE_LSHIFT;
        s.keys[kit::ActRestart] = SDL_SCANCODE_BACKSPACE;
        s.keepReplays = false;
        s.name = "Ada Lovelace";
    });
    // Run once with the defaults and once with a non-default value for each kind of setting, so a
    // setting missing from either the writer or the reader shows up.
    for (const kit::Settings& settings : {kit::Settings{}, changed}) {
        const std::string text = kit::FormatSettings(settings, {"colour = red"});
        const kit::ParsedSettings parsed = kit::ParseSettings(text);
        EXPECT_TRUE(parsed.settings == settings) << text;
        // The line is unknown to the parser, so it is kept again on reading and survives repeated
        // saves.
        EXPECT_EQ(parsed.keptLines, std::vector<std::string>{"colour = red"});
    }
    // Keys are stored under their SDL names, not as numbers. The line breaks on both sides pin the
    // whole line.
    EXPECT_NE(kit::FormatSettings(changed, {}).find("\nfire = Left Shift\n"), std::string::npos);
}

TEST(Settings, SavedAtomicallyAndLoadedWithOneReportLine) {
    test::GameDir dir;
    const std::string path = dir.Data("settings.txt").string();

    // Each capture has to be ended by GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(kit::LoadSettings(path).settings == kit::Settings{}); // missing: silent defaults
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    kit::Settings quiet;
    quiet.volume = 20;
    ASSERT_TRUE(kit::SaveSettings(path, quiet, {}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(kit::LoadSettings(path).settings.volume, 20);

    dir.WriteFile("data/settings.txt", "volume = 20\n\x01\x02 garbage\nfire = ???\nmute = yes\n");
    testing::internal::CaptureStderr();
    const kit::ParsedSettings parsed = kit::LoadSettings(path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "zorbathex: " + path + ": line 2: expected 'name = value' (and 1 more; ignored)\n");
    EXPECT_EQ(parsed.settings.volume, 20);
    EXPECT_TRUE(parsed.settings.mute);

    // A folder in the way of the file: refused with one line, the old file untouched.
    std::filesystem::create_directories(path + "." + std::to_string(getpid()) + ".tmp/taken");
    testing::internal::CaptureStderr();
    // The folder sits on a temporary name that carries this process's id, and it has a folder
    // inside, so a plain remove cannot clear it out of the way.
    EXPECT_FALSE(kit::SaveSettings(path, kit::Settings{}, {}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zorbathex: " + path + ": cannot write the settings\n");
    // The word comes from the damaged text written above; finding it shows that the failed save
    // did not replace the file.
    EXPECT_NE(Slurp(path).find("garbage"), std::string::npos);
}

TEST(Settings, OnlyASettingsSizedRegularFileIsReadOrWritten) {
    namespace fs = std::filesystem;
    // "volume = 30" and its line break are 12 bytes, so the filling brings the file to exactly the
    // largest size. The filling is one long comment line and sets nothing. One more byte makes the
    // file too large.
    const std::string fits = "volume = 30\n" + std::string(kit::SettingsLargest - 12, '#');
    const std::string tooLarge = fits + "\n";
    // settings.txt itself, or what it links to; whether it is read and written; the line said.
    struct Case {
        const char* name;
        std::string content; // "fifo", "folder", or the bytes of a regular file
        const char* link;    // nullptr: settings.txt is the file itself
        bool used;
        const char* said;
    };
    // A link may lead to an existing settings file in another folder, and it is then read and
    // written there. A link to a name that does not exist yet is followed just within the same
    // folder: mine.txt is created, ../elsewhere/new.txt is not.
    const Case cases[] = {
        {"exactly the largest size", fits, nullptr, true, nullptr},
        {"one byte larger", tooLarge, nullptr, false, "is larger than 65536 bytes"},
        {"a pipe", "fifo", nullptr, false, "is not a regular file"},
        {"a folder", "folder", nullptr, false, "is not a regular file"},
        {"a link to a settings file elsewhere", "volume = 30\n", "../elsewhere/s.txt", true,
         nullptr},
        {"a link to a device", "", "/dev/zero", false, "is not a regular file"},
        {"a link to a large file", tooLarge, "../elsewhere/big.txt", false, "is larger than"},
        {"a link to a new name elsewhere", "", "../elsewhere/new.txt", false, nullptr},
        {"a link to a new name beside it", "", "mine.txt", true, nullptr},
    };
    for (const Case& c : cases) {
        test::GameDir dir;
        fs::create_directory(dir.Path() / "elsewhere");
        const fs::path path = dir.Data("settings.txt");
        // Where the bytes really live: settings.txt itself, an absolute link as it stands, or a
        // relative link seen from the data folder, as the system resolves it.
        const fs::path target = c.link == nullptr                    ? path
                                : std::string(c.link).front() == '/' ? fs::path(c.link)
                                                                     : dir.Data(c.link);
        if (c.content == "fifo") {
            // Nothing ever writes to this pipe. Opening it for reading in the ordinary way would
            // wait forever, so the load has to turn it down without blocking.
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
        } else if (c.content == "folder") {
            fs::create_directory(target);
        } else if (!c.content.empty()) {
            std::ofstream(target, std::ios::binary) << c.content;
        }
        // The link is made even when its target does not exist, which gives the two cases with a
        // new name.
        if (c.link != nullptr) {
            fs::create_symlink(c.link, path);
        }
        testing::internal::CaptureStderr();
        const kit::ParsedSettings parsed = kit::LoadSettings(path);
        const std::string loadErr = testing::internal::GetCapturedStderr();
        if (c.said != nullptr) {
            EXPECT_NE(loadErr.find(c.said), std::string::npos) << c.name << ": " << loadErr;
            // The first line break is also the last character, so the report is exactly one line.
            EXPECT_EQ(loadErr.find('\n'), loadErr.size() - 1) << c.name << ": " << loadErr;
        }
        // A link to a missing file counts as missing, not as refused, even in the case where a
        // save will not create it.
        EXPECT_EQ(parsed.refused, c.said != nullptr) << c.name;
        // 30 is what the readable files hold; 100 is the default, expected when the file is
        // refused or absent.
        EXPECT_EQ(parsed.settings.volume, c.used && !c.content.empty() ? 30 : 100) << c.name;

        // A change made in the game: written at the link's end, or nowhere.
        kit::Settings louder = parsed.settings;
        // 90 is neither the stored 30 nor the default 100, so reading it back proves that the save
        // took place.
        louder.volume = 90;
        bool busy = false;
        testing::internal::CaptureStderr();
        const bool written = kit::SaveSettingsChange(path, parsed.settings, louder, busy);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.used) << c.name;
        // Busy is for a lock held by someone else. A target that is turned down must not look like
        // one worth trying again later.
        EXPECT_FALSE(busy) << c.name;
        // Renaming a new file over settings.txt would replace the link with a regular file and cut
        // it off from its target.
        EXPECT_EQ(fs::is_symlink(path), c.link != nullptr) << c.name << ": the link is kept";
        if (c.used) {
            // Read once through the link and once directly, so the change has to be in the target
            // itself.
            EXPECT_EQ(kit::LoadSettings(path).settings.volume, 90) << c.name;
            EXPECT_EQ(kit::LoadSettings(target).settings.volume, 90) << c.name;
        } else if (c.content == "fifo" || c.content == "folder") {
            EXPECT_FALSE(fs::is_regular_file(target)) << c.name;
        } else if (!c.content.empty()) {
            EXPECT_EQ(Slurp(target), c.content) << c.name;
        } else if (target.string().rfind("/dev/", 0) != 0) {
            EXPECT_FALSE(fs::exists(target)) << c.name;
        }
        // Whether the save worked or not, no temporary file stays behind in the data folder.
        for (const auto& entry : fs::directory_iterator(dir.Path() / "data")) {
            EXPECT_NE(entry.path().extension(), ".tmp") << c.name;
        }
    }
}

TEST(Settings, TwoCopiesEachKeepTheirOwnChanges) {
    test::GameDir dir;
    const std::filesystem::path path = dir.Data("settings.txt");
    dir.WriteFile("data/settings.txt", "volume = 50\nscaling = integer\nno such = line\n");
    const kit::Settings start = kit::LoadSettings(path).settings;
    // Both copies started from the same file; the first turns the sound off ...
    kit::Settings first = start;
    first.mute = true;
    bool busy = false;
    // The save is given the settings before and after the change, so that just the difference goes
    // into the file.
    ASSERT_TRUE(kit::SaveSettingsChange(path, start, first, busy));
    // ... then the second, which never saw that, turns the volume down.
    kit::Settings second = start;
    second.volume = 20;
    // Mute is off in both start and second, so it is not a change of the second copy, and the
    // file's "yes" stays. Writing all of second's values would turn the sound back on.
    ASSERT_TRUE(kit::SaveSettingsChange(path, start, second, busy));
    // The unknown line is reported on each load; the capture keeps that out of the test's output.
    testing::internal::CaptureStderr();
    const kit::ParsedSettings stored = kit::LoadSettings(path);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stored.settings.mute) << "the first copy's change survives";
    EXPECT_EQ(stored.settings.volume, 20);
    EXPECT_EQ(stored.settings.scaling, kit::Scaling::Integer) << "untouched settings stay";
    EXPECT_EQ(stored.keptLines, std::vector<std::string>{"no such = line"});

    // Bindings merged from two copies never share a key: then the file's stay.
    kit::Settings before, after, stored2;
    // Fire moves to A here, while the file has already given A to special. Taking the change would
    // put A on both, so the whole set of keys from the file wins, not just the one in conflict.
    after.keys[kit::ActFire] = SDL_SCANCODE_A;
    stored2.keys[kit::ActSpecial] = SDL_SCANCODE_A;
    EXPECT_EQ(kit::MergeSettings(stored2, before, after).keys, stored2.keys);
}

TEST(Settings, AHeldLockLeavesTheChangeForLater) {
    test::GameDir dir;
    const std::filesystem::path path = dir.Data("settings.txt");
    // The lock is on a file beside the settings, not on the settings file, which a save replaces.
    // A flock belongs to the open file and not to the process, so this descriptor shuts out the
    // save below although both run in the same test.
    const int holder = open((path.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    kit::Settings quiet;
    quiet.volume = 10;
    bool busy = false;
    // The save has to give up at once. The lock is released further down in this same thread, so
    // waiting for it would never end.
    EXPECT_FALSE(kit::SaveSettingsChange(path, kit::Settings{}, quiet, busy));
    EXPECT_TRUE(busy);
    // Closing the only descriptor releases the lock, and the same change then goes through
    // unaltered.
    close(holder);
    EXPECT_TRUE(kit::SaveSettingsChange(path, kit::Settings{}, quiet, busy));
    EXPECT_EQ(kit::LoadSettings(path).settings.volume, 10);
}
