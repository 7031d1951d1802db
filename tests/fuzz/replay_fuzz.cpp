// Replay parser: any bytes give a replay that formats and parses back to itself, or one printable
// error line naming the file; the file reader and the text parser agree.
#include "kit/replay.h"

#include "fuzz_file.h"

#include <cstdlib>
#include <string_view>

namespace {

bool OneSafeLine(const std::string& error, std::string_view name) {
    if (error.compare(0, name.size(), name) != 0 || error.size() > 200 + name.size()) {
        return false;
    }
    for (const char c : error) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool SameReplay(const kit::Replay& a, const kit::Replay& b) {
    if (a.version != b.version || a.seed != b.seed || a.rules != b.rules || a.name != b.name ||
        a.date != b.date || a.games != b.games || a.runs.size() != b.runs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        if (a.runs[i].count != b.runs[i].count || a.runs[i].keys != b.runs[i].keys) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string& path = fuzz::FileOf(data, size);
    std::string error, fileError;
    const auto parsed = kit::ParseReplay(text, path, error);
    const auto read = kit::ReadReplayFile(path, fileError);
    if (bool(parsed) != bool(read) || error != fileError) {
        std::abort(); // the stream reader must see what the parser sees
    }
    if (!parsed) {
        if (!OneSafeLine(error, path)) {
            std::abort();
        }
        return 0;
    }
    if (!SameReplay(*parsed, *read)) {
        std::abort();
    }
    std::string again;
    const auto back = kit::ParseReplay(kit::FormatReplay(*parsed), "back", again);
    if (!back || !SameReplay(*parsed, *back)) {
        std::abort();
    }
    return 0;
}
