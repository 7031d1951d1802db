// Settings reader: any text gives usable settings (volume 0 .. 100, no kept key bound, no two
// actions on one key) and one short printable problem per line not understood; what the game
// writes back reads as the same settings with the same kept lines, and writing it again changes
// nothing. Read as a file, any bytes up to the size limit give what the text gives, and a larger
// file gives the defaults, refused: an input starting with "#!" is padded with a comment to a few
// bytes either side of the limit, as its third byte says.
#include "kit/sdl/settings.h"

#include "fuzz_file.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool ShortPrintable(const std::string& line) {
    return line.size() <= 200 &&
           std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool Usable(const kit::Settings& s) {
    if (s.volume < 0 || s.volume > 100) {
        return false;
    }
    for (int a = 0; a < kit::ActionCount; ++a) {
        const SDL_Scancode key = s.keys[std::size_t(a)];
        if (key == SDL_SCANCODE_UNKNOWN || kit::IsReservedKey(key)) {
            return false;
        }
        for (int b = a + 1; b < kit::ActionCount; ++b) {
            if (key == s.keys[std::size_t(b)]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kit::ParsedSettings parsed = kit::ParseSettings(text);
    Require(Usable(parsed.settings));
    // Each kept line has its problem; two actions on one key add one more.
    Require(parsed.problems.size() == parsed.keptLines.size() ||
            parsed.problems.size() == parsed.keptLines.size() + 1);
    for (const std::string& problem : parsed.problems) {
        Require(ShortPrintable(problem));
    }
    const std::string written = kit::FormatSettings(parsed.settings, parsed.keptLines);
    const kit::ParsedSettings again = kit::ParseSettings(written);
    Require(again.settings == parsed.settings);
    Require(again.keptLines == parsed.keptLines);
    Require(again.problems.size() == again.keptLines.size());
    Require(kit::FormatSettings(again.settings, again.keptLines) == written);

    std::string file(text);
    if (size >= 2 && data[0] == '#' && data[1] == '!') {
        const std::size_t wanted = kit::SettingsLargest - 2 + (size > 2 ? data[2] % 5 : 0);
        if (file.size() < wanted) {
            file.insert(0, std::string(wanted - file.size() - 1, '#') + "\n");
        }
    }
    const kit::ParsedSettings loaded = kit::LoadSettings(
        fuzz::FileOf(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    if (file.size() > kit::SettingsLargest) {
        Require(loaded.refused && loaded.settings == kit::Settings{});
        Require(loaded.keptLines.empty());
    } else {
        const kit::ParsedSettings direct = kit::ParseSettings(file);
        Require(!loaded.refused && loaded.settings == direct.settings);
        Require(loaded.keptLines == direct.keptLines);
    }
    return 0;
}
