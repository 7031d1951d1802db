// save_file.cpp -- the save file: best score and its Level.
#include "save/save_file.h"

#include "kit/os/browser.h"
#include "kit/os/paths.h"
#include "kit/os/safe_file.h"
#include "shared/game_record.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t RecordBytes = 8;
constexpr const char* CannotWrite = "cannot save the best record";
using RecordBytesArray = std::array<unsigned char, RecordBytes>;

void PutInt(unsigned char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

std::int32_t GetInt(const unsigned char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= std::uint32_t{in[i]} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

RecordBytesArray Encode(SaveRecord record) {
    RecordBytesArray bytes{};
    PutInt(bytes.data(), record.score);
    PutInt(bytes.data() + 4, record.level);
    return bytes;
}

// A save file is a regular file; a link is followed only to one that holds exactly a record.
// Longer files are read (and rewritten as a record) up to a bound no record file reaches.
constexpr kit::PlayerFileKind SaveFileKind{1 << 20, RecordBytes};

// The start of a file: one byte past a record, so a longer file can be told from a record.
struct FileStart {
    std::array<unsigned char, RecordBytes + 1> bytes{};
    std::size_t length = 0; // 0 also when the file cannot be read
};

// Read with the system's own calls: unlike a stream they allocate nothing, and the dead phase
// saves every Frame. A pipe or a device in its place is never read (nor waited on).
FileStart ReadFileStart(const std::filesystem::path& path) {
    FileStart start;
    start.length =
        kit::ReadPlayerFile(path, SaveFileKind, start.bytes.data(), start.bytes.size()).length;
    return start;
}

// The first 8 bytes make the record; a shorter file holds none.
std::optional<SaveRecord> Decode(const FileStart& start) {
    if (start.length < RecordBytes) {
        return std::nullopt;
    }
    return SaveRecord{GetInt(start.bytes.data()), GetInt(start.bytes.data() + 4)};
}

bool HoldsExactly(const FileStart& start, const RecordBytesArray& bytes) {
    return start.length == RecordBytes &&
           std::equal(bytes.begin(), bytes.end(), start.bytes.begin());
}

// data/save.dat when portable, else save.dat in the user's folder; empty when there is none.
// Kept between calls: the dead phase saves every Frame, and a Frame allocates nothing.
const std::filesystem::path& SavePath() {
    static std::filesystem::path folder;
    static std::filesystem::path path;
    static bool known = false;
    if (!known || kit::PrefFolder() != folder) {
        known = true;
        folder = kit::PrefFolder();
        path = folder.empty() ? std::filesystem::path() : folder / "save.dat";
    }
    return path;
}

// A save that could not be made: the same record for the same file is tried again at most once a
// second (the dead phase asks every Frame), and the player is told once.
struct FailedSave {
    RecordBytesArray wanted{};
    std::chrono::steady_clock::time_point at{};
    bool any = false;
};
FailedSave failed;
bool failureSaid = false;

bool RetryTooSoon(const RecordBytesArray& wanted) {
    return failed.any && failed.wanted == wanted &&
           std::chrono::steady_clock::now() - failed.at < std::chrono::seconds(1);
}

void SaveFailed(const std::filesystem::path& path, const RecordBytesArray& wanted,
                const char* why) {
    failed = {wanted, std::chrono::steady_clock::now(), true};
    if (!failureSaid) {
        failureSaid = true;
        std::fprintf(stderr, "zorbathex: %s: %s; %s\n", kit::Utf8(path).c_str(), why,
                     why == CannotWrite ? "trying again once a second"
                                        : "the file is left alone and the best record kept "
                                          "for this session only");
    }
}

// Leaves the better of the stored record and `current` in the file. Another copy of the game
// may save at the same moment: the comparison is made again under the lock, so a slower copy
// never writes over a better record written meanwhile. False when the file does not hold it yet.
bool Merge(const std::filesystem::path& path, SaveRecord current) {
    // One unlocked read per call: the dead phase saves every Frame, and the file is rewritten
    // only when its content must change.
    FileStart start = ReadFileStart(path);
    RecordBytesArray wanted = Encode(ChooseSavedRecord(Decode(start), current));
    if (HoldsExactly(start, wanted)) {
        return true;
    }
    if (RetryTooSoon(wanted)) {
        return false;
    }
    if (const char* why = kit::PlayerFileRefusal(path, SaveFileKind)) {
        SaveFailed(path, wanted, why);
        return false;
    }
    const kit::FileLock lock(path);
    if (lock.Busy()) {
        return false; // another copy is saving: a later Frame tries again
    }
    start = ReadFileStart(path);
    wanted = Encode(ChooseSavedRecord(Decode(start), current));
    if (HoldsExactly(start, wanted)) {
        return true;
    }
    if (!kit::ReplaceFile(path, wanted.data(), wanted.size())) {
        SaveFailed(path, wanted, CannotWrite);
        return false;
    }
    failed.any = false;
    kit::KeepPlayerFiles();
    return true;
}

} // namespace

SaveRecord ChooseSavedRecord(std::optional<SaveRecord> stored, SaveRecord current) {
    if (stored && stored->score > current.score) {
        return *stored;
    }
    return current;
}

std::optional<SaveRecord> ReadSaveFile(const std::filesystem::path& path) {
    return Decode(ReadFileStart(path));
}

bool SaveResult() {
    // A failed write is said once and tried again later; the game goes on.
    return SavePath().empty() || Merge(SavePath(), {score, Level});
}

void CopyOldSaveFile() {
    if (kit::IsPortable() || SavePath().empty()) {
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(SavePath(), error)) {
        return;
    }
    if (const auto old = ReadSaveFile(kit::DataFolder() / "save.dat")) {
        Merge(SavePath(), *old);
    }
}

void ReadBestRecord() {
    const std::filesystem::path& path = SavePath();
    if (const auto stored = path.empty() ? std::nullopt : ReadSaveFile(path)) {
        bestRecord.panelScore = stored->score;
        bestRecord.score = stored->score;
        bestRecord.level = stored->level;
    } else {
        bestRecord.panelScore = 0;
    }
}
