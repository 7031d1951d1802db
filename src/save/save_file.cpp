// save_file.cpp -- the save file: best score and its Level.
#include "save/save_file.h"

#include "kit/os/browser.h"
#include "kit/os/file_start.h"
#include "kit/os/paths.h"
#include "kit/os/safe_file.h"
#include "shared/game_record.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t RecordBytes = 8;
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

// The start of a file: one byte past a record, so a longer file can be told from a record.
struct FileStart {
    std::array<unsigned char, RecordBytes + 1> bytes{};
    std::size_t length = 0; // 0 also when the file cannot be opened
};

FileStart ReadStart(const std::filesystem::path& path) {
    FileStart start;
    start.length = kit::ReadFileStart(path, start.bytes.data(), start.bytes.size());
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

// Leaves the better of the stored record and `current` in the file. Another copy of the game
// may save at the same moment: the comparison is made again under the lock, so a slower copy
// never writes over a better record written meanwhile.
void Merge(const std::filesystem::path& path, SaveRecord current) {
    // One unlocked read per call: the dead phase saves every Frame, and the file is rewritten
    // only when its content must change.
    FileStart start = ReadStart(path);
    if (HoldsExactly(start, Encode(ChooseSavedRecord(Decode(start), current)))) {
        return;
    }
    const kit::FileLock lock(path);
    start = ReadStart(path);
    const RecordBytesArray wanted = Encode(ChooseSavedRecord(Decode(start), current));
    if (!HoldsExactly(start, wanted) && kit::ReplaceFile(path, wanted.data(), wanted.size())) {
        kit::KeepPlayerFiles();
    }
}

} // namespace

SaveRecord ChooseSavedRecord(std::optional<SaveRecord> stored, SaveRecord current) {
    if (stored && stored->score > current.score) {
        return *stored;
    }
    return current;
}

std::optional<SaveRecord> ReadSaveFile(const std::filesystem::path& path) {
    return Decode(ReadStart(path));
}

void SaveResult() {
    // A failed write is skipped silently; the game goes on.
    if (!SavePath().empty()) {
        Merge(SavePath(), {score, Level});
    }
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
