// safe_file.cpp -- locked, atomic replacement of small files (the save file), on POSIX and Windows.
#include "kit/os/safe_file.h"

#include "kit/os/safe_file_testing.h"

#include <cstdint>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#undef ReplaceFile // windows.h renames it to ReplaceFileA, which would hide kit::ReplaceFile
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

namespace {

namespace fs = std::filesystem;

#ifdef ZORBATHEX_RACE_HOOKS
void (*beforeLock)() = nullptr;
void (*beforeWrite)() = nullptr;
#endif

constexpr int MaxLinks = 40; // a longer chain is taken for a loop

fs::path Folder(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// Temporary files of any process are NAME.<id>.tmp; NAME.tmp is an older game's.
bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + ".";
    const std::string suffix = ".tmp";
    return candidate.size() >= prefix.size() + suffix.size() - 1 &&
           candidate.compare(0, prefix.size(), prefix) == 0 &&
           candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Under the lock no other copy of the game is writing, so every temporary file is a crash's.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string name = target.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(Folder(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTemporaryOf(it->path().filename().string(), name)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

#ifdef _WIN32

long long OpenAndLock(const fs::path& lockFile) {
    HANDLE h = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(h);
        return -1;
    }
    return static_cast<long long>(reinterpret_cast<std::intptr_t>(h));
}

void Unlock(long long handle) {
    HANDLE h = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
    OVERLAPPED whole{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
}

int ProcessId() {
    return _getpid();
}

bool FirstLockOf(long long) {
    return true; // no cheap identity for the lock file here: every lock sweeps
}

bool WriteDurably(const fs::path& file, const void* bytes, std::size_t size) {
    const int fd =
        _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return false;
    }
    const bool written = _write(fd, bytes, static_cast<unsigned>(size)) == int(size);
    const bool flushed = written && _commit(fd) == 0;
    return _close(fd) == 0 && flushed;
}

void FlushFolder(const fs::path&) {
    // Windows has no handle on a folder to flush; the rename itself is journalled by NTFS.
}

#else

long long OpenAndLock(const fs::path& lockFile) {
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    int status = 0;
    do {
        status = flock(fd, LOCK_EX);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void Unlock(long long handle) {
    // Closing the descriptor releases the lock.
    close(static_cast<int>(handle));
}

int ProcessId() {
    return int(getpid());
}

// True the first time this lock file is locked in this run. A file is known by its device, inode
// and change time: a lock file made anew where an old one was deleted may reuse the inode, but
// not the time, and locking never changes it.
bool FirstLockOf(long long handle) {
    static struct stat last {};
    struct stat info {};
    if (fstat(static_cast<int>(handle), &info) != 0) {
        return true;
    }
    if (info.st_dev == last.st_dev && info.st_ino == last.st_ino &&
        info.st_ctim.tv_sec == last.st_ctim.tv_sec &&
        info.st_ctim.tv_nsec == last.st_ctim.tv_nsec) {
        return false;
    }
    last = info;
    return true;
}

bool WriteDurably(const fs::path& file, const void* bytes, std::size_t size) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const auto* next = static_cast<const char*>(bytes);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = write(fd, next, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        next += n;
        left -= std::size_t(n);
    }
    const bool flushed = left == 0 && fsync(fd) == 0;
    return close(fd) == 0 && flushed;
}

void FlushFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

#endif

// The names one file's writes use, worked out once: the dead phase may save on many Frames in a
// row, and a Frame allocates nothing.
struct WriteNames {
    fs::path file;
    fs::path target;    // the end of the file's chain of links
    fs::path lock;      // beside the target, shared by every link to it
    fs::path temporary; // beside the target, unique to this process
    fs::path folder;    // the target's, flushed after the rename
};

WriteNames names;

bool IsLink(const fs::path& file) {
#ifdef _WIN32
    std::error_code error;
    return fs::is_symlink(file, error);
#else
    struct stat info {};
    return lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
#endif
}

// A file that is no link keeps its names; a link is followed again every time, since it may
// have been pointed elsewhere.
const WriteNames& NamesFor(const fs::path& file) {
    if (names.file.native() == file.native() && names.target.native() == file.native() &&
        !IsLink(file)) {
        return names;
    }
    const fs::path target = WriteTarget(file);
    if (names.file.native() != file.native() || names.target.native() != target.native()) {
        // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about "." + string at -O2.
        std::string suffix = ".";
        suffix += std::to_string(ProcessId());
        suffix += ".tmp";
        names = WriteNames{file, target, WithSuffix(target, ".lock"), WithSuffix(target, suffix),
                           Folder(target)};
    }
    return names;
}

} // namespace

FileLock::FileLock(const fs::path& file) {
#ifdef ZORBATHEX_RACE_HOOKS
    if (beforeLock != nullptr) {
        beforeLock();
    }
#endif
    const WriteNames& n = NamesFor(file);
    handle_ = OpenAndLock(n.lock);
    // Under the lock no copy of the game is writing, so temporaries found now are a crash's.
    // Looked for once per lock file: the folder is read with allocations, and temporaries a
    // crash leaves later are swept at the next start.
    if (handle_ >= 0 && FirstLockOf(handle_)) {
        RemoveStaleTemporaries(n.target);
    }
}

FileLock::~FileLock() {
    if (handle_ >= 0) {
        Unlock(handle_);
    }
}

bool FileLock::Held() const {
    return handle_ >= 0;
}

fs::path WriteTarget(const fs::path& file) {
    fs::path path = file;
    for (int i = 0; i < MaxLinks; ++i) {
        std::error_code error;
        if (!fs::is_symlink(path, error)) {
            break;
        }
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

bool ReplaceFile(const fs::path& file, const void* bytes, std::size_t size) {
#ifdef ZORBATHEX_RACE_HOOKS
    if (beforeWrite != nullptr) {
        beforeWrite();
    }
#endif
    const WriteNames& n = NamesFor(file);
    std::error_code error;
    if (!WriteDurably(n.temporary, bytes, size)) {
        fs::remove(n.temporary, error);
        return false;
    }
    // Replaces an existing file on every system, Windows included.
    fs::rename(n.temporary, n.target, error);
    if (error) {
        fs::remove(n.temporary, error);
        return false;
    }
    FlushFolder(n.folder);
    return true;
}

#ifdef ZORBATHEX_RACE_HOOKS
namespace safe_file_testing {

void SetBeforeLock(void (*hook)()) {
    beforeLock = hook;
}

void SetBeforeWrite(void (*hook)()) {
    beforeWrite = hook;
}

} // namespace safe_file_testing
#endif

} // namespace kit
