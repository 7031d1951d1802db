// replay.cpp -- reading and writing replay files.
#include "kit/replay.h"

#include "kit/keys.h"
#include "kit/os/open_file.h"
#include "kit/os/platform.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace kit {

namespace {

// Converts replays between text and runs of equal key masks, and steps through those runs.
// ReplayParser holds the grammar: ParseReplay feeds it lines from a string and ReadReplay feeds it
// lines assembled from file chunks, both ending with Finish, which checks that the header is
// complete. FormatReplay writes the same grammar back, so a change to one side needs the matching
// change to the other. AppendFrame builds the runs one Frame at a time, and ReplayCursor unrolls
// them again in the same order.
constexpr std::string_view Header1 = "ZORBATHEX-REPLAY 1";
constexpr std::string_view Header2 = "ZORBATHEX-REPLAY 2";
constexpr std::string_view BadHeader =
    "the first line must be 'ZORBATHEX-REPLAY 1' or 'ZORBATHEX-REPLAY 2'";

// The bit of logical key i in a Frame's keys.
std::uint8_t BitOf(std::size_t i) {
    // Holds for indexes 0 to 7: bit 8 would be 256, which the cast cuts to 0, the value ParseKeys
    // takes for an unknown key.
    return std::uint8_t(1u << i);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words are views into line and last only as long as its text does. None is empty, so callers
// may look at a word's first character unchecked.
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
template <typename T> bool ParseDecimal(std::string_view text, T& value) {
    // from_chars would take a leading '-' for a signed type, so the first character is checked
    // here.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large sets ec, and trailing text as in "12x" leaves end short of the text's
    // end. In that second case value already holds 12, so callers must go by the result and not by
    // value.
    return ec == std::errc() && end == text.data() + text.size();
}

// A field's name: a lowercase word (letters, then letters, digits or '_').
bool IsFieldName(std::string_view word) {
    if (word.empty() || word.front() < 'a' || word.front() > 'z') {
        return false;
    }
    for (const char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// A field's value as it is kept and written: blanks around it trimmed, control characters as '?',
// so that writing it back gives one line that reads back the same.
std::string CleanValue(std::string_view value) {
    // Trimming comes before the replacement; the other way round, a tab at either end would turn
    // into '?' and stay. A tab inside is replaced, so "a", tab, "b" becomes "a?b".
    while (!value.empty() && IsBlank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && IsBlank(value.back())) {
        value.remove_suffix(1);
    }
    std::string out(value);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

// "game N SCORE LEVEL FRAME SHIP", the words after the field's name; none when malformed, which
// an advisory line may be without harm.
std::optional<ReplayGame> ParseGame(const std::vector<std::string_view>& words) {
    ReplayGame game;
    // The words are counted with "game" itself at index 0, so five values must follow, no more and
    // no fewer.
    if (words.size() != 6 || !ParseDecimal(words[1], game.number) ||
        !ParseDecimal(words[2], game.score) || !ParseDecimal(words[3], game.level) ||
        !ParseDecimal(words[4], game.frame) || !IsFieldName(words[5])) {
        return std::nullopt;
    }
    game.ship = std::string(words[5]);
    return game;
}

std::string Problem(std::string_view name, int line, std::string_view what) {
    return std::string(name) + ":" + std::to_string(line) + ": " + std::string(what);
}

// Longest key name echoed back in a message.
constexpr std::size_t MaxShownKey = 24;

// Parses KEYS into a mask; an empty string on success, else what is wrong.
std::string ParseKeys(std::string_view text, std::uint8_t& keys) {
    keys = 0;
    if (text == "-") {
        return {};
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the name runs to the end of the text. Two commas in a row, or
        // one at the end, give an empty name, which is looked up like any other.
        const std::string_view name = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::uint8_t bit = 0;
        for (std::size_t i = 0; i < LogicalKeys.size(); ++i) {
            if (LogicalKeys[i].replayName == name) {
                bit = BitOf(i);
            }
        }
        if (bit == 0) {
            return "unknown key '" + Printable(name, MaxShownKey) + "'";
        }
        if ((keys & bit) != 0) {
            // This name matched a known key, so it can be shown as it is; the unknown one above
            // goes through Printable.
            return "key '" + std::string(name) + "' given twice";
        }
        keys = std::uint8_t(keys | bit);
        if (comma == std::string_view::npos) {
            return {};
        }
        start = comma + 1;
    }
}

// The parser, fed one line at a time, so a string and a file stream read alike.
class ReplayParser {
  public:
    // Keeps a view of name, so the caller's text must outlive the parser.
    explicit ReplayParser(std::string_view name) : name_(name) {}

    int LineNumber() const {
        // Counts the lines already passed to Line; ReadReplay adds 1 to name the line it is still
        // collecting.
        return lineNumber_;
    }

    // True once a Frame line has been read: the header is complete.
    bool HeaderRead() const {
        return !replay_.runs.empty();
    }

    // The next line, without its '\n'. False, with error set, when it is wrong.
    bool Line(std::string_view line, std::string& error) {
        ++lineNumber_;
        // Drops the CR of a CRLF ending before the length check, so both kinds of line ending get
        // the same limit.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > MaxReplayLineBytes) {
            return Fail(error, LongLine());
        }
        const std::vector<std::string_view> words = SplitWords(line);
        // Blank lines and '#' lines are allowed anywhere. They advance the line number for
        // messages but not meaningful_, so they do not disturb the order of header and seed.
        if (words.empty() || words.front().front() == '#') {
            return true;
        }
        ++meaningful_;
        if (meaningful_ == 1) {
            // Compared with the whole line, so even a trailing blank makes the header wrong.
            if (line == Header1 || line == Header2) {
                replay_.version = line == Header1 ? 1 : 2;
                return true;
            }
            return Fail(error, BadHeader);
        }
        if (meaningful_ == 2) {
            if (words.size() != 2 || words[0] != "seed") {
                return Fail(error, "expected 'seed N'");
            }
            return ParseSeed(words[1], replay_.seed) ||
                   Fail(error, "the seed must be a whole number from 0 to 18446744073709551615");
        }
        // Fields are accepted up to the first 'COUNT KEYS' line. A count starts with a digit,
        // which IsFieldName refuses, so the two kinds cannot be confused. Version 1 has no fields,
        // and such a line there fails as a bad count line.
        if (replay_.version == 2 && replay_.runs.empty() && IsFieldName(words[0])) {
            return Field(words, line, error);
        }
        if (replay_.version == 2 && replay_.rules.empty()) {
            return Fail(error, "missing 'rules R' line before the first 'COUNT KEYS' line");
        }
        if (words.size() != 2) {
            return Fail(error, "expected 'COUNT KEYS'");
        }
        ReplayRun run;
        if (!ParseDecimal(words[0], run.count) || run.count < 1 || run.count > MaxReplayCount) {
            return Fail(error, "the count must be a whole number from 1 to 100000000");
        }
        const std::string keysProblem = ParseKeys(words[1], run.keys);
        if (!keysProblem.empty()) {
            return Fail(error, keysProblem);
        }
        // Neighbouring runs with equal keys are kept apart as written, not merged.
        replay_.runs.push_back(run);
        return true;
    }

    // After the last line: the replay, or none with error set.
    std::optional<Replay> Finish(std::string& error) {
        if (meaningful_ == 0) {
            error = Problem(name_, lineNumber_ == 0 ? 1 : lineNumber_, BadHeader);
            return std::nullopt;
        }
        if (meaningful_ == 1) {
            error = Problem(name_, lineNumber_, "missing 'seed N' line");
            return std::nullopt;
        }
        if (replay_.version == 2 && replay_.rules.empty()) {
            error = Problem(name_, lineNumber_, "missing 'rules R' line");
            return std::nullopt;
        }
        // Moves the replay out, so Finish can be called only once. A file without any 'COUNT KEYS'
        // line is accepted and gives an empty list of runs.
        return std::move(replay_);
    }

    // A version-2 field line: the ones this game knows are kept, any other is skipped.
    bool Field(const std::vector<std::string_view>& words, std::string_view line,
               std::string& error) {
        const std::string_view field = words[0];
        // The value runs to the end of the line, blanks inside it included.
        const auto valueStart = std::size_t(field.data() - line.data()) + field.size();
        // The words point into line, which is what makes the pointer difference above valid. For
        // "name  Ann Lee" it is 0, plus 4 for the field's name; the rest is trimmed to "Ann Lee".
        const std::string value = CleanValue(line.substr(valueStart));
        // The second meaningful line was already the seed, so one found among the fields is a
        // repeat.
        if (field == "seed") {
            return Fail(error, "the seed is given twice");
        }
        if (field == "rules") {
            if (!replay_.rules.empty()) {
                return Fail(error, "the rules version is given twice");
            }
            replay_.rules = value;
            return !value.empty() || Fail(error, "expected 'rules R'");
        }
        // A repeated name or date replaces the earlier one, while game lines add up in file order.
        // Unlike rules, none of these can make the replay fail.
        if (field == "name") {
            replay_.name = value;
        } else if (field == "date") {
            replay_.date = value;
        } else if (field == "game") {
            if (const auto game = ParseGame(words)) {
                replay_.games.push_back(*game);
            }
        }
        return true;
    }

    static std::string LongLine() {
        return "a line longer than " + std::to_string(MaxReplayLineBytes) + " bytes";
    }

    // What is wrong with the line being read.
    bool Fail(std::string& error, std::string_view what) const {
        // The result is false every time, so a caller can set the error and return in one
        // statement.
        error = Problem(name_, lineNumber_, what);
        return false;
    }

  private:
    std::string_view name_;
    Replay replay_;
    int lineNumber_ = 0;
    int meaningful_ = 0; // header, seed, then Frame lines
};

} // namespace

bool ParseSeed(std::string_view text, std::uint64_t& seed) {
    return ParseDecimal(text, seed);
}

std::string Printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The limit counts bytes of text, not of output, where an escaped byte takes four
        // characters. With limit 3, "abcd" gives "abc...", while "abc" ends the loop first and
        // gets no dots.
        if (i == limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, as \x5c, so an escape in the output cannot be mistaken for
        // text that was in the input.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            constexpr std::string_view Hex = "0123456789abcdef";
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

std::optional<Replay> ParseReplay(std::string_view text, std::string_view name,
                                  std::string& error) {
    ReplayParser parser(name);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (!parser.Line(text.substr(pos, end - pos), error)) {
            return std::nullopt;
        }
        // Steps over the newline. After a last line without one, pos passes the end and the loop
        // stops; a final newline does not produce an extra empty line.
        pos = end + 1;
    }
    return parser.Finish(error);
}

namespace {

// The file's replay; with headerOnly, reading stops after the first Frame line.
std::optional<Replay> ReadReplay(const std::string& path, bool headerOnly, std::string& error) {
    // The path's own length as the limit means it is escaped but never shortened. The parser below
    // keeps a view of this string, so it must be declared first.
    const std::string name = Printable(path, path.size());
    std::error_code ignored;
    // Checked beforehand because on some systems opening a folder for reading succeeds and only
    // the read fails, which would give a less helpful message.
    if (std::filesystem::is_directory(path, ignored)) {
        error = name + ": is a folder, not a replay file";
        return std::nullopt;
    }
    const OpenFile file{OpenUtf8(path.c_str(), "rb")};
    if (file.f == nullptr) {
        error = name + ": cannot read the replay";
        return std::nullopt;
    }
    ReplayParser parser(name);
    std::string line;
    std::array<char, 1 << 16> buffer{};
    std::uint64_t total = 0;
    // A result of 0 means either the end or a read error; ferror tells them apart after the loop.
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.f)) {
        total += got;
        std::string_view rest(buffer.data(), got);
        while (!rest.empty()) {
            const std::size_t newline = rest.find('\n');
            // Without a newline in the rest, find returns npos and everything left is appended.
            // The part line stays in line and is completed from the next chunk.
            line.append(rest.substr(0, newline));
            // The limit leaves out the line ending, and this CR may be part of one.
            const bool crLast = line.size() == MaxReplayLineBytes + 1 && line.back() == '\r';
            // A line of exactly the limit plus a CR is let through, as the newline may come in the
            // next chunk. If another character follows instead, the line is two over the limit and
            // is refused on the next pass.
            if (line.size() > MaxReplayLineBytes && !crLast) {
                // Named before it is read to its end, which may never come (/dev/zero).
                error = Problem(name, parser.LineNumber() + 1, ReplayParser::LongLine());
                return std::nullopt;
            }
            if (newline == std::string_view::npos) {
                break;
            }
            if (!parser.Line(line, error)) {
                return std::nullopt;
            }
            // Stops with one run in the result, so its runs do not tell how long the replay is.
            // Lines after this one are not checked.
            if (headerOnly && parser.HeaderRead()) {
                return parser.Finish(error);
            }
            line.clear();
            rest.remove_prefix(newline + 1);
        }
        // Tested after a chunk's lines are parsed, so up to one buffer of 65536 bytes beyond the
        // limit may have been read. A header-only read that finishes within the chunk returns
        // before this test.
        if (total > MaxReplayFileBytes) {
            error = Problem(name, parser.LineNumber() + 1,
                            "the file is larger than " + std::to_string(MaxReplayFileBytes) +
                                " bytes, too large for a replay");
            return std::nullopt;
        }
    }
    if (std::ferror(file.f) != 0) {
        error = name + ": cannot read the replay";
        return std::nullopt;
    }
    // The last line may lack its newline and is then still waiting here.
    if (!line.empty() && !parser.Line(line, error)) {
        return std::nullopt;
    }
    return parser.Finish(error);
}

} // namespace

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
    return ReadReplay(path, false, error);
}

std::optional<Replay> ReadReplayHeader(const std::string& path, std::string& error) {
    return ReadReplay(path, true, error);
}

// The text reads back only if the replay keeps the parser's rules: in version 2 the rules field
// must not be empty, as an empty field is left out, and counts must lie within the parser's range.
std::string FormatReplay(const Replay& replay) {
    std::string out = std::string(replay.version == 2 ? Header2 : Header1) + "\nseed " +
                      std::to_string(replay.seed) + "\n";
    if (replay.version == 2) {
        const auto field = [&out](std::string_view name, std::string_view value) {
            const std::string clean = CleanValue(value);
            if (!clean.empty()) {
                out += std::string(name) + " " + clean + "\n";
            }
        };
        field("rules", replay.rules);
        field("name", replay.name);
        field("date", replay.date);
        for (const ReplayGame& game : replay.games) {
            field("game", std::to_string(game.number) + " " + std::to_string(game.score) + " " +
                              std::to_string(game.level) + " " + std::to_string(game.frame) + " " +
                              game.ship);
        }
    }
    for (const ReplayRun& run : replay.runs) {
        out += std::to_string(run.count) + " ";
        std::string keys;
        // Names come out in the order of LogicalKeys, whatever order a parsed file had them in. A
        // mask with bits 0 and 2 set gives the first and third names joined by a comma.
        for (std::size_t i = 0; i < LogicalKeys.size(); ++i) {
            if ((run.keys & BitOf(i)) != 0) {
                keys += keys.empty() ? "" : ",";
                keys += LogicalKeys[i].replayName;
            }
        }
        // A Frame without keys still needs a second word, since the parser expects exactly two.
        out += keys.empty() ? "-" : keys;
        out += "\n";
    }
    return out;
}

// An empty result means the replay may be played. Version 1 carries no rules field, so it passes
// without comparison.
std::string CheckRules(const Replay& replay, std::string_view rules, std::string_view name) {
    if (replay.version == 1 || replay.rules == rules) {
        return {};
    }
    return Printable(name, name.size()) + ": recorded under rules version '" +
           Printable(replay.rules, 24) + "', and this game plays rules version '" +
           std::string(rules) + "'";
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order; both fill utc and avoid the
    // shared buffer of plain gmtime.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    std::array<char, 32> text{};
    // The result is 20 characters for a four-digit year, which fits the 32 with its terminating
    // zero.
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text.data();
}

// The index is not checked: bit must be a valid position in LogicalKeys, the same numbering BitOf
// uses for the mask.
int ReplayKeyScanCode(int bit) {
    return LogicalKeys[std::size_t(bit)].scanCode;
}

bool ReplayCursor::Done() const {
    return run_ >= replay_->runs.size();
}

// Call it only while Done is false, since the run is indexed unchecked. A run of count 3 gives its
// keys on three calls; the third resets used_ and moves on, so Done can turn true right after the
// last Frame. The reference stays good because only the index changes.
std::uint8_t ReplayCursor::Next() {
    const ReplayRun& run = replay_->runs[run_];
    if (++used_ >= run.count) {
        used_ = 0;
        ++run_;
    }
    return run.keys;
}

void AppendFrame(Replay& replay, std::uint8_t keys) {
    // Extends the last run while the keys stay the same: masks 1, 1, 0 give the runs {2, 1} and
    // {1, 0}. A run already at MaxReplayCount is followed by a new one with the same keys, because
    // the parser refuses larger counts.
    if (!replay.runs.empty() && replay.runs.back().keys == keys &&
        replay.runs.back().count < MaxReplayCount) {
        ++replay.runs.back().count;
    } else {
        replay.runs.push_back({1, keys});
    }
}

} // namespace kit
