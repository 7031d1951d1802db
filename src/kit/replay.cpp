// replay.cpp -- reading and writing replay files.
#include "kit/replay.h"

#include "kit/scancodes.h"

#include <array>
#include <charconv>

namespace kit {

namespace {

constexpr std::string_view Header = "ZORBATHEX-REPLAY 1";

struct KeyName {
    std::string_view name;
    std::uint8_t bit;
    int scanCode;
};

constexpr std::array<KeyName, 7> KeyNames = {{
    {"LEFT", ReplayLeft, ScanLeft},
    {"RIGHT", ReplayRight, ScanRight},
    {"UP", ReplayUp, ScanUp},
    {"DOWN", ReplayDown, ScanDown},
    {"Z", ReplayZ, ScanZ},
    {"X", ReplayX, ScanX},
    {"R", ReplayR, ScanR},
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Plain decimal digits only: no sign, no spaces, and the value must fit.
template <typename T> bool ParseNumber(std::string_view text, T& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Problem(std::string_view name, int line, std::string_view what) {
    return std::string(name) + ":" + std::to_string(line) + ": " + std::string(what);
}

// Parses KEYS into a mask; an empty string on success, else what is wrong.
std::string ParseKeys(std::string_view text, std::uint8_t& keys) {
    keys = 0;
    if (text == "-") {
        return {};
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const KeyName* found = nullptr;
        for (const KeyName& key : KeyNames) {
            if (key.name == name) {
                found = &key;
            }
        }
        if (found == nullptr) {
            return "unknown key '" + std::string(name) + "'";
        }
        if ((keys & found->bit) != 0) {
            return "key '" + std::string(name) + "' given twice";
        }
        keys = std::uint8_t(keys | found->bit);
        if (comma == std::string_view::npos) {
            return {};
        }
        start = comma + 1;
    }
}

} // namespace

std::optional<Replay> ParseReplay(std::string_view text, std::string_view name,
                                  std::string& error) {
    Replay replay;
    int lineNumber = 0;
    int meaningful = 0; // header, seed, then Frame lines
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty() || words.front().front() == '#') {
            continue;
        }
        ++meaningful;
        if (meaningful == 1) {
            if (line != Header) {
                error = Problem(name, lineNumber, "the first line must be 'ZORBATHEX-REPLAY 1'");
                return std::nullopt;
            }
            continue;
        }
        if (meaningful == 2) {
            if (words.size() != 2 || words[0] != "seed") {
                error = Problem(name, lineNumber, "expected 'seed N'");
                return std::nullopt;
            }
            if (!ParseNumber(words[1], replay.seed)) {
                error = Problem(name, lineNumber,
                                "the seed must be a whole number from 0 to "
                                "18446744073709551615");
                return std::nullopt;
            }
            continue;
        }
        if (words.size() != 2) {
            error = Problem(name, lineNumber, "expected 'COUNT KEYS'");
            return std::nullopt;
        }
        ReplayRun run;
        if (!ParseNumber(words[0], run.count) || run.count < 1 || run.count > MaxReplayCount) {
            error =
                Problem(name, lineNumber, "the count must be a whole number from 1 to 100000000");
            return std::nullopt;
        }
        const std::string keysProblem = ParseKeys(words[1], run.keys);
        if (!keysProblem.empty()) {
            error = Problem(name, lineNumber, keysProblem);
            return std::nullopt;
        }
        replay.runs.push_back(run);
    }
    if (meaningful == 0) {
        error = Problem(name, lineNumber == 0 ? 1 : lineNumber,
                        "the first line must be 'ZORBATHEX-REPLAY 1'");
        return std::nullopt;
    }
    if (meaningful == 1) {
        error = Problem(name, lineNumber, "missing 'seed N' line");
        return std::nullopt;
    }
    return replay;
}

std::string FormatReplay(const Replay& replay) {
    std::string out = std::string(Header) + "\nseed " + std::to_string(replay.seed) + "\n";
    for (const ReplayRun& run : replay.runs) {
        out += std::to_string(run.count) + " ";
        std::string keys;
        for (const KeyName& key : KeyNames) {
            if ((run.keys & key.bit) != 0) {
                keys += keys.empty() ? "" : ",";
                keys += key.name;
            }
        }
        out += keys.empty() ? "-" : keys;
        out += "\n";
    }
    return out;
}

int ReplayKeyScanCode(int bit) {
    return KeyNames[std::size_t(bit)].scanCode;
}

bool ReplayCursor::Done() const {
    return run_ >= replay_->runs.size();
}

std::uint8_t ReplayCursor::Next() {
    const ReplayRun& run = replay_->runs[run_];
    if (++used_ >= run.count) {
        used_ = 0;
        ++run_;
    }
    return run.keys;
}

void AppendFrame(Replay& replay, std::uint8_t keys) {
    if (!replay.runs.empty() && replay.runs.back().keys == keys &&
        replay.runs.back().count < MaxReplayCount) {
        ++replay.runs.back().count;
    } else {
        replay.runs.push_back({1, keys});
    }
}

} // namespace kit
