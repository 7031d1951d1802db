// settings.cpp -- the settings file: parsing, writing back, and the one-line report of bad lines.
#include "kit/sdl/settings.h"

#include "kit/keys.h"
#include "kit/os/browser.h"
#include "kit/os/paths.h"
#include "kit/os/safe_file.h"
#include "kit/replay.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace kit {

namespace {

// Turns the settings text into a Settings value and back, and keeps the file intact in between.
// Loading parses line by line and gathers problems and unreadable lines beside the values. Saving
// writes the whole text anew, with those lines at the end, and replaces the file while a lock is
// held. SaveSettingsChange joins the two halves: under one lock it rereads, merges and writes. A
// file refused as no settings file is left alone. Action numbers index both Settings::keys and
// LogicalKeys, so the assertion below holds the two to one length.
static_assert(ActionCount == LogicalKeys.size());

struct ScalingName {
    Scaling scaling;
    const char* name;
};
// Parsing and FormatSettings share this table, so a written name reads back as the same value. The
// error text in ParseLine and the comment FormatSettings writes spell the names out again and must
// follow a change here.
constexpr ScalingName ScalingNames[] = {
    {Scaling::Sharp, "sharp"}, {Scaling::Integer, "integer"}, {Scaling::Stretch, "stretch"}};

// The result is a view into the caller's characters, which must outlive it. A carriage return
// counts as blank, so lines ending in CR LF read like those ending in LF.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The words are matched exactly, lower case included. When none matches, out is untouched, so the
// setting keeps the value it had.
bool ParseSwitch(std::string_view value, bool& out) {
    for (const char* on : {"yes", "on", "true", "1"}) {
        if (value == on) {
            out = true;
            return true;
        }
    }
    for (const char* off : {"no", "off", "false", "0"}) {
        if (value == off) {
            out = false;
            return true;
        }
    }
    return false;
}

// A name or value as a problem quotes it: printable, and short however long the line.
std::string Quoted(std::string_view text) {
    constexpr std::size_t Longest = 24;
    // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "'" + string at -O2.
    std::string quoted = "'";
    quoted += Printable(text, Longest);
    quoted += "'";
    return quoted;
}

// Empty when the line was understood, else what is wrong with it.
std::string ParseLine(std::string_view name, std::string_view value, Settings& settings) {
    const std::string valueText = Quoted(value);
    if (name == "volume") {
        int volume = -1;
        // The number must take up the whole value: for "50%" from_chars stops at the percent sign,
        // end falls short and the line is refused. An empty value or one too large for an int
        // comes back as an error, and 101 parses but fails the range test.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), volume);
        if (error != std::errc() || end != value.data() + value.size() || volume < 0 ||
            volume > 100) {
            return "volume must be a whole number 0 .. 100, not " + valueText;
        }
        settings.volume = volume;
        return {};
    }
    if (name == "mute" || name == "fullscreen" || name == "keep_replays") {
        // The reference lets one ParseSwitch call write straight into the chosen setting. The test
        // above admits three names, so the last branch can be keep_replays alone.
        bool& target = name == "mute"         ? settings.mute
                       : name == "fullscreen" ? settings.fullscreen
                                              : settings.keepReplays;
        return ParseSwitch(value, target)
                   ? std::string()
                   : std::string(name) + " must be yes or no, not " + valueText;
    }
    if (name == "name") {
        // Control bytes are refused, while bytes from 0x80 up pass, so UTF-8 names are allowed.
        // Without the cast such a byte would be negative where char is signed, and would count as
        // below 0x20.
        const bool printable = std::none_of(value.begin(), value.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        // The limit counts bytes, not characters: 13 kana of three bytes each make 39 and fit, 14
        // make 42 and do not. An empty value passes and clears the name.
        if (value.size() > MaxNameBytes || !printable) {
            return "name must be at most " + std::to_string(MaxNameBytes) +
                   " bytes of printable text, not " + valueText;
        }
        settings.name = value;
        return {};
    }
    if (name == "scaling") {
        for (const ScalingName& s : ScalingNames) {
            if (value == s.name) {
                settings.scaling = s.scaling;
                return {};
            }
        }
        return "scaling must be sharp, integer or stretch, not " + valueText;
    }
    for (int action = 0; action < ActionCount; ++action) {
        if (name != ActionName(action)) {
            continue;
        }
        // SDL reads the name up to a NUL: a name holding one names no key.
        const std::string keyName(value);
        // SDL compares key names without regard to case, so "left shift" binds the same key as
        // "Left Shift".
        const SDL_Scancode key = keyName.find('\0') == std::string::npos
                                     ? SDL_GetScancodeFromName(keyName.c_str())
                                     : SDL_SCANCODE_UNKNOWN;
        if (key == SDL_SCANCODE_UNKNOWN) {
            return "no key is named " + valueText;
        }
        if (IsReservedKey(key)) {
            return valueText + " is kept for pause, volume, screenshots or fullscreen";
        }
        // A clash with another action is not looked for yet, since a later line may move that
        // action away: swapping two keys takes two lines and passes through a clash.
        settings.keys[std::size_t(action)] = key;
        return {};
    }
    return "unknown setting " + Quoted(name);
}

// Two actions on one key would make that key press both: all bindings go back to the defaults.
std::string CheckDistinctKeys(Settings& settings) {
    for (int a = 0; a < ActionCount; ++a) {
        for (int b = a + 1; b < ActionCount; ++b) {
            if (settings.keys[std::size_t(a)] == settings.keys[std::size_t(b)]) {
                // The message is built before the reset below, because it names the shared key out
                // of the bindings about to be replaced.
                const std::string message = std::string(ActionName(a)) + " and " + ActionName(b) +
                                            " share the key '" +
                                            SDL_GetScancodeName(settings.keys[std::size_t(a)]) +
                                            "'; every key is back to its default";
                settings.keys = Settings::DefaultKeys();
                return message;
            }
        }
    }
    return {};
}

} // namespace

// No range check: action must lie in 0 .. ActionCount - 1.
const char* ActionName(int action) {
    return LogicalKeys[std::size_t(action)].setting;
}

std::array<SDL_Scancode, ActionCount> Settings::DefaultKeys() {
    std::array<SDL_Scancode, ActionCount> keys{};
    for (int action = 0; action < ActionCount; ++action) {
        keys[std::size_t(action)] =
            SDL_GetScancodeFromName(LogicalKeys[std::size_t(action)].defaultKey);
    }
    return keys;
}

// The keys the platform keeps (pause, volume, mute, screenshot, fullscreen): its own keys, each
// where it sits on a US keyboard ("+" has no key of its own there). Enter is kept only with Alt,
// so it may be bound.
bool IsReservedKey(SDL_Scancode key) {
    // A reserved name that SDL does not know also comes back as SDL_SCANCODE_UNKNOWN, so without
    // this test an unknown key could match it in the loop.
    if (key == SDL_SCANCODE_UNKNOWN) {
        return false;
    }
    for (const PlatformKey& reserved : PlatformKeys) {
        // Entries with an empty key name or needing Alt reserve nothing by themselves. The
        // comparison is by scan code, so the spelling in the settings file does not matter.
        if (reserved.key[0] != '\0' && !reserved.withAlt &&
            SDL_GetScancodeFromName(reserved.key) == key) {
            return true;
        }
    }
    return false;
}

// Starts from the defaults and applies the lines in order, so when a setting is given twice the
// later readable line wins.
ParsedSettings ParseSettings(std::string_view text) {
    ParsedSettings parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        // Without a newline find returns npos, the largest size_t, and min turns that into the
        // rest of the text: a last line needs no newline.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        // Skips the newline too, but not past the end: for a last line "a=1" end is 3, and end + 1
        // is cut back to 3.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines and comments are skipped, so the number reported is the one
        // an editor shows.
        ++lineNumber;
        const std::string_view line = Trim(raw);
        // A '#' makes a comment at the front of a line alone: in "volume = 50 # loud" the value is
        // "50 # loud", which is refused.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first '=' splits the line, so a value may hold more of them: "name = a=b" gives the
        // name "a=b".
        const std::size_t equals = line.find('=');
        std::string problem = equals == std::string_view::npos
                                  ? std::string("expected 'name = value'")
                                  : ParseLine(Trim(line.substr(0, equals)),
                                              Trim(line.substr(equals + 1)), parsed.settings);
        if (!problem.empty()) {
            parsed.problems.push_back("line " + std::to_string(lineNumber) + ": " + problem);
            // Stored as a string of its own, since the view ends with the caller's text. Comments
            // and blank lines are not kept, so a rewrite drops those the player added.
            parsed.keptLines.emplace_back(Trim(raw));
        }
    }
    // Bindings are compared once all lines are in. This problem has no line number and keeps no
    // line, as both lines were readable by themselves.
    if (std::string problem = CheckDistinctKeys(parsed.settings); !problem.empty()) {
        parsed.problems.push_back(std::move(problem));
    }
    return parsed;
}

std::string FormatSettings(const Settings& settings, const std::vector<std::string>& keptLines) {
    std::ostringstream out;
    // Stands if the value matches no row of the table.
    const char* scaling = "sharp";
    for (const ScalingName& s : ScalingNames) {
        if (s.scaling == settings.scaling) {
            scaling = s.name;
        }
    }
    // The step of 10 and the list of kept keys are plain text here: a change to VolumeStep or
    // PlatformKeys must be made here as well.
    out << "# ZORBATHEX settings, rewritten by the game whenever a setting changes.\n"
           "# One 'name = value' a line; '#' starts a comment. A line the game cannot read is\n"
           "# reported once at start-up and left as it is.\n"
           "\n"
           "# Master volume in percent (0 .. 100); - and + change it in steps of 10.\n"
        << "volume = " << settings.volume << "\n"
        << "# yes or no; M switches it.\n"
        << "mute = " << (settings.mute ? "yes" : "no") << "\n"
        << "# yes or no; F11 or Alt+Enter switches it.\n"
        << "fullscreen = " << (settings.fullscreen ? "yes" : "no") << "\n"
        << "# sharp: whole-pixel multiples, then smoothed to fill the window;\n"
           "# integer: whole-pixel multiples only, with borders; stretch: fill with uneven "
           "pixels.\n"
        << "scaling = " << scaling << "\n"
        << "# yes or no: each session played to a game over is kept in replays/ beside this file.\n"
        << "keep_replays = " << (settings.keepReplays ? "yes" : "no") << "\n"
        << "# Your name, written into the replays kept (at most " << MaxNameBytes
        << " bytes); empty for none.\n"
        << "name = " << settings.name << "\n"
        << "\n"
           "# Keys by their SDL names (Z, Left, Space, Left Shift, Keypad 8 ...). Two actions\n"
           "# cannot share a key; P, Pause, M, -, =, Keypad - and +, F11, F12, [, ], . and N\n"
           "# are kept.\n";
    for (int action = 0; action < ActionCount; ++action) {
        out << ActionName(action) << " = "
            << SDL_GetScancodeName(settings.keys[std::size_t(action)]) << "\n";
    }
    // The heading is itself a comment, so the next parse drops it while the lines below fail again
    // and are kept again. Repeated saves therefore do not pile up headings.
    if (!keptLines.empty()) {
        out << "\n# Not understood, kept as written:\n";
        for (const std::string& line : keptLines) {
            out << line << "\n";
        }
    }
    return out.str();
}

namespace {

constexpr PlayerFileKind SettingsKind{SettingsLargest, 0};

// The file read quietly: the settings, or refused when it is no settings file.
ParsedSettings ReadSettingsFile(const std::filesystem::path& path, const char*& why) {
    // The buffer has the largest size allowed from the start, and is cut to the length read before
    // parsing.
    std::string text(SettingsLargest, '\0');
    const PlayerFileRead read = ReadPlayerFile(path, SettingsKind, text.data(), text.size());
    why = read.why;
    // Any other status goes on to the parser, where a text of no bytes gives the plain defaults.
    if (read.status == ReadStatus::Refused) {
        ParsedSettings refused;
        refused.refused = true;
        return refused;
    }
    text.resize(read.length);
    return ParseSettings(text);
}

// A reason means the file was refused; nullptr means the lock was busy or the replacement failed.
// The joined string is a temporary, which lasts until fprintf has returned.
void SayCannotWrite(const std::filesystem::path& path, const char* why) {
    std::fprintf(stderr, "zorbathex: %s: %s\n", Printable(Utf8(path), 200).c_str(),
                 why != nullptr ? (std::string(why) + "; the settings are kept for this session "
                                                      "only and the file is left alone")
                                      .c_str()
                                : "cannot write the settings");
}

} // namespace

ParsedSettings LoadSettings(const std::filesystem::path& path) {
    const char* why = nullptr;
    ParsedSettings parsed = ReadSettingsFile(path, why);
    if (parsed.refused) {
        // The reason is recognised by its exact words, so this text must change along with the
        // reader's. Other reasons are printed as they come.
        const std::string what = std::string(why) == "is too large"
                                     ? "is larger than " + std::to_string(SettingsLargest) +
                                           " bytes, too large for a settings file"
                                     : why;
        std::fprintf(stderr, "zorbathex: %s: %s; the default settings are used\n",
                     Printable(Utf8(path), 200).c_str(), what.c_str());
        return parsed;
    }
    if (!parsed.problems.empty()) {
        // One line reports them all: with three problems it quotes the first and adds "(and 2
        // more; ignored)".
        const std::size_t more = parsed.problems.size() - 1;
        std::fprintf(
            stderr, "zorbathex: %s: %s%s\n", path.string().c_str(), parsed.problems[0].c_str(),
            more == 0 ? "" : (" (and " + std::to_string(more) + " more; ignored)").c_str());
    }
    return parsed;
}

namespace {

// Under the lock: refusal first, then the atomic replacement.
bool WriteLocked(const std::filesystem::path& path, const std::string& text) {
    // Asked before ReplaceFile, so that a path of the wrong kind is not overwritten. Both callers
    // hold the lock by now.
    if (const char* why = PlayerFileRefusal(path, SettingsKind)) {
        SayCannotWrite(path, why);
        return false;
    }
    if (!ReplaceFile(path, text.data(), text.size())) {
        SayCannotWrite(path, nullptr);
        return false;
    }
    KeepPlayerFiles();
    return true;
}

} // namespace

// Writes the given settings whole, without looking at what the file holds now; SaveSettingsChange
// is the one that keeps another copy's changes. A busy lock counts as a failure here and is
// reported.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const std::vector<std::string>& keptLines) {
    const FileLock lock(path);
    if (lock.Busy()) {
        SayCannotWrite(path, nullptr);
        return false;
    }
    return WriteLocked(path, FormatSettings(settings, keptLines));
}

// Works by comparing before with after: if stored has volume 50 while before and after both have
// 100, nothing changed here and 50 stays. Had after been 90, the result would be 90.
Settings MergeSettings(const Settings& stored, const Settings& before, const Settings& after) {
    Settings merged = stored;
    const auto take = [](auto& into, const auto& was, const auto& now) {
        if (was != now) {
            into = now;
        }
    };
    take(merged.volume, before.volume, after.volume);
    take(merged.mute, before.mute, after.mute);
    take(merged.fullscreen, before.fullscreen, after.fullscreen);
    take(merged.scaling, before.scaling, after.scaling);
    for (std::size_t action = 0; action < merged.keys.size(); ++action) {
        take(merged.keys[action], before.keys[action], after.keys[action]);
    }
    // Bindings taken from two sources may clash: then the file's own stay.
    for (std::size_t a = 0; a < merged.keys.size(); ++a) {
        for (std::size_t b = a + 1; b < merged.keys.size(); ++b) {
            if (merged.keys[a] == merged.keys[b]) {
                // If the file has moved one action to A and this session has moved another to A,
                // the merged bindings clash, and the whole set returns to the file's. The other
                // merged settings stay as they are.
                merged.keys = stored.keys;
            }
        }
    }
    return merged;
}

bool SaveSettingsChange(const std::filesystem::path& path, const Settings& before,
                        const Settings& after, bool& busy) {
    // Taken before the file is read and held until the return, so no other copy that respects the
    // lock can write between the reading and the replacement.
    const FileLock lock(path);
    // Set on every path, so that on false the caller can tell a lock to wait for from a real
    // failure.
    busy = lock.Busy();
    if (busy) {
        return false;
    }
    const char* why = nullptr;
    const ParsedSettings stored = ReadSettingsFile(path, why);
    // A refused result carries plain defaults; going on would merge the change into those instead
    // of the player's settings.
    if (stored.refused) {
        SayCannotWrite(path, why);
        return false;
    }
    // The kept lines come from this fresh reading, so unreadable lines added since start-up
    // survive too.
    return WriteLocked(
        path, FormatSettings(MergeSettings(stored.settings, before, after), stored.keptLines));
}

} // namespace kit
