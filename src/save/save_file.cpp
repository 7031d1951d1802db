// save_file.cpp -- the save file: best score and its Level.
#include "save/save_file.h"

#include "frame/title.h"
#include "invaders/invaders.h"
#include "kit/paths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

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

FileStart ReadFileStart(const char* path) {
    FileStart start;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return start;
    }
    start.length = std::fread(start.bytes.data(), 1, start.bytes.size(), file);
    std::fclose(file);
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

// Writes a temporary file beside the save file and renames it over, so a crash never leaves a
// half-written record. False on failure.
bool ReplaceFile(const char* path, const RecordBytesArray& bytes) {
    std::array<char, 1024> temporary{};
    const int length = std::snprintf(temporary.data(), temporary.size(), "%s.tmp", path);
    if (length < 0 || std::size_t(length) >= temporary.size()) {
        return false;
    }
    std::FILE* file = std::fopen(temporary.data(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.data(), path) != 0) {
        std::remove(temporary.data());
        return false;
    }
    return true;
}

// data/save.dat when portable, else save.dat in the user's folder; empty when there is none.
// Kept between calls: the dead phase saves every Frame, and a Frame allocates nothing.
const std::string& SavePath() {
    static std::filesystem::path folder;
    static std::string path;
    static bool known = false;
    if (!known || kit::PrefFolder() != folder) {
        known = true;
        folder = kit::PrefFolder();
        path = folder.empty() ? std::string() : (folder / "save.dat").string();
    }
    return path;
}

} // namespace

SaveRecord ChooseSavedRecord(std::optional<SaveRecord> stored, SaveRecord current) {
    if (stored && stored->score > current.score) {
        return *stored;
    }
    return current;
}

std::optional<SaveRecord> ReadSaveFile(const char* path) {
    return Decode(ReadFileStart(path));
}

void SaveResult() {
    // One read per call: the dead phase saves every Frame, and the file is rewritten only when
    // its content must change. A failed write is skipped silently; the game goes on.
    const std::string& path = SavePath();
    if (path.empty()) {
        return;
    }
    const FileStart start = ReadFileStart(path.c_str());
    const RecordBytesArray wanted = Encode(ChooseSavedRecord(Decode(start), {score, Level}));
    if (!HoldsExactly(start, wanted)) {
        ReplaceFile(path.c_str(), wanted);
    }
}

void ReadBestRecord() {
    const std::string& path = SavePath();
    if (const auto stored = path.empty() ? std::nullopt : ReadSaveFile(path.c_str())) {
        hiScore = stored->score;
        bestScore = stored->score;
        bestLevel = stored->level;
    } else {
        hiScore = 0;
    }
}
