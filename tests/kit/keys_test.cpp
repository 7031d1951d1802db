// The one table of keys (kit/keys.h): every name in it is one SDL knows, the platform keeps exactly
// its own keys from the bindings, and the README's and the Windows README's controls say what the
// table says.
#include "kit/keys.h"
#include "kit/sdl/settings.h"
#include "support/game_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two of the tests hold the key tables against SDL's name lookups, and the reserved-key check
// against sample scan codes and the default bindings. The other two cut the controls out of a
// readme with Block and compare them with the table's own wording or with what the game prints for
// --help. A file that cannot be opened reads as empty text, which gives an empty block and fails
// those tests instead of passing unnoticed.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Blank lines inside the text are kept as empty strings, but a newline at the very end adds no
// extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines after the first one starting with heading, up to the first that does not start with
// prefix.
std::vector<std::string> Block(const std::string& text, const std::string& heading,
                               const std::string& prefix) {
    std::vector<std::string> block;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (!inside) {
            // Searching backwards from position 0 can match only there, so this asks whether the
            // line starts with the heading. The heading line itself is not put in the block.
            inside = line.rfind(heading, 0) == 0;
        } else if (line.rfind(prefix, 0) == 0) {
            block.push_back(line);
        } else if (!block.empty()) {
            // Lines without the prefix are passed over until the block has begun, so a blank line
            // under the heading does no harm. After that the first such line ends it.
            break;
        }
    }
    return block;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // Text of spaces alone has no first character to keep and gives "". For " Z " first and last
    // are both 1, so one character is taken.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// parent_path drops the last component, so the readmes are looked up in the folder that holds the
// test directory.
const std::filesystem::path Source = std::filesystem::path(ZORBATHEX_TEST_DIR).parent_path();

} // namespace

TEST(Keys, EveryNameIsOneSdlKnows) {
    for (const kit::LogicalKey& key : kit::LogicalKeys) {
        EXPECT_NE(SDL_GetScancodeFromName(key.defaultKey), SDL_SCANCODE_UNKNOWN) << key.defaultKey;
        EXPECT_NE(SDL_GameControllerGetButtonFromString(key.padButton),
                  SDL_CONTROLLER_BUTTON_INVALID)
            << key.padButton;
    }
    for (const kit::PlatformKey& key : kit::PlatformKeys) {
        // A row without a keyboard key is checked by its pad button instead.
        if (key.key[0] != '\0') {
            EXPECT_NE(SDL_GetKeyFromName(key.key), SDLK_UNKNOWN) << key.key;
        } else {
            EXPECT_NE(SDL_GameControllerGetButtonFromString(key.padButton),
                      SDL_CONTROLLER_BUTTON_INVALID)
                << key.shown;
        }
    }
}

TEST(Keys, ThePlatformKeepsItsOwnKeysAndNoOthers) {
    const std::pair<SDL_Scancode, bool> cases[] = {
        {SDL_SCANCODE_P, true},       {SDL_SCANCODE_PAUSE, true},  {SDL_SCANCODE_M, true},
        {SDL_SCANCODE_MINUS, true},   {SDL_SCANCODE_EQUALS, true}, {SDL_SCANCODE_KP_MINUS, true},
        {SDL_SCANCODE_KP_PLUS, true}, {SDL_SCANCODE_F11, true},    {SDL_SCANCODE_F12, true},
        {SDL_SCANCODE_RETURN, false}, // only with Alt
        {SDL_SCANCODE_Z, false},      {SDL_SCANCODE_SPACE, false}, {SDL_SCANCODE_UNKNOWN, false},
    };
    for (const auto& [key, kept] : cases) {
        EXPECT_EQ(kit::IsReservedKey(key), kept) << "scan code " << int(key);
    }
    // The defaults must stay clear of the reserved keys, or an action would start out on a key the
    // platform keeps for itself.
    for (int action = 0; action < kit::ActionCount; ++action) {
        EXPECT_FALSE(kit::IsReservedKey(kit::Settings::DefaultKeys()[std::size_t(action)]))
            << "a default binding is kept by the platform: " << kit::ActionName(action);
    }
}

TEST(Keys, TheReadmeTableHasTheTablesKeysAndButtons) {
    const std::vector<std::string> rows =
        Block(ReadText(Source / "README.md"), "| action | keyboard | game controller |", "|");
    ASSERT_FALSE(rows.empty()) << "no controls table in the README";
    const std::vector<std::string> lines(rows.begin() + 1, rows.end()); // past |---|
    // Rows and ControlLines are paired by index below, so the README needs the same number of rows
    // in the same order.
    ASSERT_EQ(lines.size(), std::size(kit::ControlLines));
    const kit::KeyNames defaults = kit::DefaultKeyNames();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        std::istringstream row(lines[i]);
        // A row "| a | b | c |" splits into "", "a", "b" and "c": the last bar closes the fourth
        // cell and nothing follows it.
        for (std::string cell; std::getline(row, cell, '|');) {
            cells.push_back(Trimmed(cell));
        }
        ASSERT_EQ(cells.size(), 4u) << lines[i]; // "" before the first bar
        EXPECT_EQ(cells[2], kit::KeyboardKeys(kit::ControlLines[i], defaults)) << lines[i];
        EXPECT_EQ(cells[3], kit::PadButtons(kit::ControlLines[i])) << lines[i];
    }
}

TEST(Keys, TheWindowsReadmeListsTheControlsAsTheHelpDoes) {
    test::GameDir dir;
    // The help is sent to stderr because the captured err text is what gets searched below.
    const test::RunResult help = test::RunShell(dir, "\"$GAME\" --help 1>&2");
    ASSERT_EQ(help.status, 0) << help.err;
    const std::vector<std::string> helpLines =
        Block(help.err, "Controls (keyboard / game controller):", "  ");
    ASSERT_EQ(helpLines.size(), std::size(kit::ControlLines)) << help.err;
    const std::vector<std::string> readme =
        Block(ReadText(Source / "cmake" / "windows" / "README.txt"), "Controls (keyboard", "  ");
    // Block does not trim, so indentation and column spacing must match the help exactly, as must
    // the order of the lines.
    EXPECT_EQ(readme, helpLines);
}
