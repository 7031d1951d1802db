// replay_head.cpp: a quick read of a replay's head and counts, to refuse a run without a game.
#include "verify/replay_head.h"

#include <charconv>

namespace {

// Reads a replay line by line through stages that only move forward: header, seed, then in version
// 2 the named fields, then the counts, whose sum is the length in Frames. Blank lines and # lines
// are skipped but still numbered. The first fault stops the reading and fills error, leaving what
// was read so far in the head, so a caller must look at error before the other fields.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && ptr == end;
}

bool IsFieldName(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    for (char c : word) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

} // namespace

ReplayHead ReadReplayHead(const std::string& text) {
    constexpr std::uint64_t MaxCount = 100'000'000;
    ReplayHead head;
    std::size_t at = 0;
    int lineNumber = 0;
    // 0: header next, 1: seed next, 2: fields or counts, 3: counts only
    int stage = 0;
    auto fail = [&](const std::string& what) {
        head.error = "line " + std::to_string(lineNumber) + ": " + what;
        return head;
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++lineNumber;
        // Takes off the CR of a CRLF line, so the exact compare with the header still matches.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        if (stage == 0) {
            if (line == "ZORBATHEX-REPLAY 1" || line == "ZORBATHEX-REPLAY 2") {
                head.version = line.back() - '0';
                stage = 1;
                continue;
            }
            return fail("not a replay (the first line must be ZORBATHEX-REPLAY 1 or 2)");
        }
        const std::size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (stage == 1) {
            if (word != "seed" || !ParseNumber(rest, head.seed)) {
                return fail("a seed line 'seed N' must follow the header");
            }
            stage = head.version == 2 ? 2 : 3;
            continue;
        }
        std::uint64_t count = 0;
        // A line that starts with a lowercase word is a field, and all but rules are passed over.
        // The first other line moves to stage 3 for good, so a later "rules 2" is read as a count
        // and fails.
        if (stage == 2 && IsFieldName(word)) {
            if (word == "rules") {
                head.rules = std::string(rest);
            }
            continue;
        }
        stage = 3;
        if (!ParseNumber(word, count) || count == 0 || count > MaxCount || rest.empty()) {
            return fail("expected 'COUNT KEYS' with COUNT from 1 to 100000000");
        }
        // With each count capped at 100000000, the sum would need over 184 billion lines to
        // overflow 64 bits.
        head.frames += count;
    }
    if (stage < 2) {
        return fail("the replay ends before its seed");
    }
    if (head.version == 2 && head.rules.empty()) {
        head.error = "a version 2 replay must name its rules";
    }
    return head;
}
