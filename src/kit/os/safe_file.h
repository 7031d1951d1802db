// src/kit/os/safe_file.h: the player's own files (the save file, the settings, screenshots, a
// recorded replay): read without ever waiting on a pipe or reading a device, replaced so that a
// crash, a full disk or a second copy of the game running at the same time never leaves one
// half-written or loses a better record, and never written through a link to a file that is not
// the game's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {

// What a player's file of one kind may be: a regular file of at most `largest` bytes; a link
// (or a chain of them) is followed only to such a file of exactly `linkedBytes` bytes when that
// is not 0, or to a name that does not exist yet inside the folder of the link.
struct PlayerFileKind {
    std::uintmax_t largest = 0;
    std::uintmax_t linkedBytes = 0;
};

enum class ReadStatus { Read, Missing, Refused };

struct PlayerFileRead {
    ReadStatus status = ReadStatus::Missing;
    std::size_t length = 0;    // bytes read into the buffer
    const char* why = nullptr; // when refused: "is not a regular file", "is larger than ..."
};

// Reads up to `capacity` bytes of a player's file into `into`. Only a regular file of at most
// kind.largest bytes is read: a pipe, a device or a folder is refused without waiting on it.
// Allocates nothing.
PlayerFileRead ReadPlayerFile(const std::filesystem::path& file, const PlayerFileKind& kind,
                              void* into, std::size_t capacity);

// Why a write to a player's file must leave it alone, or nullptr when it may be replaced (also
// when it does not exist yet). Allocates nothing unless the file is a link.
const char* PlayerFileRefusal(const std::filesystem::path& file, const PlayerFileKind& kind);

// An advisory lock held for the object's life around a read-compare-write of one file, on a lock
// file beside the file's real target (so two links to one file share the lock). Never waits:
// when another copy of the game holds it, Busy() says so and the caller tries again later. Where
// locks are not supported the object holds nothing and the write still goes through a unique
// temporary file.
class FileLock {
  public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const;
    bool Busy() const; // another process holds the lock

  private:
    long long handle_ = -1; // a descriptor or a Windows handle
    bool busy_ = false;
};

// The file a write must replace: the last target of a chain of symbolic links, else the file.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// Writes bytes to a temporary file unique to this process beside the real target, flushes it to
// the disk, renames it over the target and flushes the folder; temporary files left by a crash
// are removed first. False on failure, the old file untouched. Call it holding the FileLock.
bool ReplaceFile(const std::filesystem::path& file, const void* bytes, std::size_t size);

// For a file written once at the end of a run (a recorded replay): makes the temporary file that
// ReplaceFile will write and rename, so that a file that cannot be written is found at the start
// without touching the file itself. False when it cannot be made. DropReplacement removes it
// when the run ends without writing.
bool ReserveReplacement(const std::filesystem::path& file);
void DropReplacement(const std::filesystem::path& file);

// Writes bytes as a new file in folder, named stem + extension, or stem-2, stem-3 ... when that
// name is taken: written to a temporary file, flushed to the disk, then given its name without
// ever replacing a file (two copies of the game writing at once get two names). The name it got,
// or empty on failure (a full disk, no folder), when nothing is left behind.
std::filesystem::path WriteNewFile(const std::filesystem::path& folder, const std::string& stem,
                                   const std::string& extension, const void* bytes,
                                   std::size_t size);

} // namespace kit
