// src/kit/os/safe_file.h: replacing a small file so that a crash, a full disk or a second copy of
// the game running at the same time never leaves it half-written or loses a better record.
#pragma once

#include <cstddef>
#include <filesystem>

namespace kit {

// An advisory lock held for the object's life around a read-compare-write of one file, on a lock
// file beside the file's real target (so two links to one file share the lock). Waits for an
// earlier holder. Where locks are not supported the object holds nothing and the write still
// goes through a unique temporary file.
class FileLock {
  public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const;

  private:
    long long handle_ = -1; // a descriptor or a Windows handle
};

// The file a write must replace: the last target of a chain of symbolic links, else the file.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// Writes bytes to a temporary file unique to this process beside the real target, flushes it to
// the disk, renames it over the target and flushes the folder; temporary files left by a crash
// are removed first. False on failure, the old file untouched. Call it holding the FileLock.
bool ReplaceFile(const std::filesystem::path& file, const void* bytes, std::size_t size);

} // namespace kit
