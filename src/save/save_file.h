// src/save/save_file.h: the best score and its Level, kept in save.dat (8 bytes, two
// little-endian signed 32-bit integers): data/save.dat when the game runs portable, else in the
// user's folder for the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct SaveRecord {
    std::int32_t score = 0;
    std::int32_t level = 0;
    bool operator==(const SaveRecord&) const = default;
};

// Leaves the better of the stored and the current record in the file, replacing it atomically
// and only when its content changes. Never waits: false when the file does not hold it yet
// (another copy of the game holds the lock, or the write failed and is tried again at most once a
// second), and the caller tries again on a later Frame. A save.dat that is no regular file, or a
// link to anything but a record, is left alone and said once.
bool SaveResult();
void ReadBestRecord(); // sets bestRecord from the file
// At start-up of an installed game whose user folder holds no save file yet: takes over the
// record of data/save.dat in the data folder, where the game kept it when run from there.
void CopyOldSaveFile();

// The record the file must hold after a save: the stored one only when its score is strictly
// greater, so on a tie the current record (with its Level) wins.
SaveRecord ChooseSavedRecord(std::optional<SaveRecord> stored, SaveRecord current);
// The stored record; none when the file is missing, unreadable or shorter than 8 bytes.
std::optional<SaveRecord> ReadSaveFile(const std::filesystem::path& path);
