// save_file.cpp -- the save file: best score and its Level.
#include "save/save_file.h"

#include "frame/title.h"
#include "invaders/invaders.h"

#include <array>
#include <cstdio>

namespace {

constexpr const char* SavePath = "data/save.dat";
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

// The whole file when it holds exactly one record; the caller compares before rewriting.
bool FileHoldsExactly(const char* path, const RecordBytesArray& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::array<unsigned char, RecordBytes + 1> buffer{};
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    if (got != RecordBytes) {
        return false;
    }
    for (std::size_t i = 0; i < RecordBytes; ++i) {
        if (buffer[i] != bytes[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

SaveRecord ChooseSavedRecord(std::optional<SaveRecord> stored, SaveRecord current) {
    if (stored && stored->score > current.score) {
        return *stored;
    }
    return current;
}

std::optional<SaveRecord> ReadSaveFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    RecordBytesArray bytes{};
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != RecordBytes) {
        return std::nullopt;
    }
    return SaveRecord{GetInt(bytes.data()), GetInt(bytes.data() + 4)};
}

bool WriteSaveFile(const char* path, SaveRecord record) {
    const RecordBytesArray bytes = Encode(record);
    if (FileHoldsExactly(path, bytes)) {
        return true;
    }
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

void SaveResult() {
    const SaveRecord current{score, Level};
    // A failed write is skipped silently; the game goes on.
    WriteSaveFile(SavePath, ChooseSavedRecord(ReadSaveFile(SavePath), current));
}

void ReadBestRecord() {
    if (const auto stored = ReadSaveFile(SavePath)) {
        hiScore = stored->score;
        bestScore = stored->score;
        bestLevel = stored->level;
    } else {
        hiScore = 0;
    }
}
