// safe_file.cpp -- the player's files: careful reads, locked atomic replacement, new files that
// never replace another, on POSIX and Windows.
#include "kit/os/safe_file.h"

#include "kit/os/safe_file_testing.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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

long long OpenAndLock(const fs::path& lockFile, bool& busy) {
    HANDLE h = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return -1;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole)) {
        busy = GetLastError() == ERROR_LOCK_VIOLATION;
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

int OpenForReading(const fs::path& file) {
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}

bool Missing(int error) {
    return error == ENOENT;
}

// The file's size when it is a regular file, else -1.
long long RegularSize(int fd) {
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
    return info.st_size;
}

int ReadSome(int fd, void* into, std::size_t size) {
    return _read(fd, into, unsigned(size));
}

void CloseFile(int fd) {
    _close(fd);
}

// 1 when named, 0 when the name is taken, -1 on any other failure. _wrename never replaces.
int NameWithoutReplacing(const fs::path& temporary, const fs::path& name) {
    if (_wrename(temporary.c_str(), name.c_str()) == 0) {
        return 1;
    }
    std::error_code error;
    return fs::exists(name, error) ? 0 : -1;
}

#else

long long OpenAndLock(const fs::path& lockFile, bool& busy) {
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    int status = 0;
    do {
        status = flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        busy = errno == EWOULDBLOCK;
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

// Never waits: opening a pipe without a writer would otherwise block until one comes.
int OpenForReading(const fs::path& file) {
    return open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool Missing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

long long RegularSize(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    return info.st_size;
}

ssize_t ReadSome(int fd, void* into, std::size_t size) {
    ssize_t got = 0;
    do {
        got = read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

void CloseFile(int fd) {
    close(fd);
}

// 1 when named, 0 when the name is taken, -1 on any other failure. A hard link never replaces a
// file; the temporary's own name is then removed.
int NameWithoutReplacing(const fs::path& temporary, const fs::path& name) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no hard links; nothing else writes into it meanwhile.
    std::error_code error;
    if (fs::exists(name, error)) {
        return 0;
    }
    return rename(temporary.c_str(), name.c_str()) == 0 ? 1 : -1;
#else
    if (link(temporary.c_str(), name.c_str()) != 0) {
        return errno == EEXIST ? 0 : -1;
    }
    unlink(temporary.c_str());
    return 1;
#endif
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

// A few files are written in one run (the save file, the settings): each keeps its names.
std::array<WriteNames, 4> namesCache;
std::size_t nextNames = 0;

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
    WriteNames* slot = nullptr;
    for (WriteNames& cached : namesCache) {
        if (cached.file.native() == file.native()) {
            slot = &cached;
        }
    }
    if (slot == nullptr) {
        slot = &namesCache[nextNames];
        nextNames = (nextNames + 1) % namesCache.size();
        *slot = WriteNames{};
    }
    WriteNames& names = *slot;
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
    handle_ = OpenAndLock(n.lock, busy_);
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

bool FileLock::Busy() const {
    return busy_;
}

PlayerFileRead ReadPlayerFile(const fs::path& file, const PlayerFileKind& kind, void* into,
                              std::size_t capacity) {
    PlayerFileRead result;
    const int fd = OpenForReading(file);
    if (fd < 0) {
        if (!Missing(errno)) {
            result.status = ReadStatus::Refused;
            result.why = "cannot be opened";
        }
        return result;
    }
    const long long size = RegularSize(fd);
    if (size < 0 || std::uintmax_t(size) > kind.largest) {
        CloseFile(fd);
        result.status = ReadStatus::Refused;
        result.why = size < 0 ? "is not a regular file" : "is too large";
        return result;
    }
    auto* bytes = static_cast<unsigned char*>(into);
    while (result.length < capacity) {
        const auto got = ReadSome(fd, bytes + result.length, capacity - result.length);
        if (got <= 0) {
            break;
        }
        result.length += std::size_t(got);
    }
    CloseFile(fd);
    result.status = ReadStatus::Read;
    return result;
}

const char* PlayerFileRefusal(const fs::path& file, const PlayerFileKind& kind) {
    std::error_code error;
    const fs::file_status own = fs::symlink_status(file, error);
    if (error || own.type() == fs::file_type::not_found) {
        return nullptr; // a new file, or one the write will fail on anyway
    }
    if (own.type() != fs::file_type::symlink) {
        if (own.type() != fs::file_type::regular) {
            return "is not a regular file";
        }
        return fs::file_size(file, error) > kind.largest && !error ? "is too large" : nullptr;
    }
    const fs::path target = WriteTarget(file);
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found) {
        // A name still to be made: only inside the folder the link itself is in.
        const fs::path folder = fs::weakly_canonical(fs::absolute(Folder(file), error), error);
        const fs::path parent =
            fs::weakly_canonical(fs::absolute(target, error).parent_path(), error);
        const fs::path inside = parent.lexically_relative(folder);
        return !error && !inside.empty() && *inside.begin() != ".."
                   ? nullptr
                   : "is a link to a new file outside its folder";
    }
    if (error || status.type() != fs::file_type::regular) {
        return "is a link to something that is not a regular file";
    }
    const std::uintmax_t size = fs::file_size(target, error);
    if (error || size > kind.largest || (kind.linkedBytes != 0 && size != kind.linkedBytes)) {
        return "is a link to a file that is not the game's";
    }
    return nullptr;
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

bool ReserveReplacement(const fs::path& file) {
    return WriteDurably(NamesFor(file).temporary, "", 0);
}

void DropReplacement(const fs::path& file) {
    std::error_code error;
    fs::remove(NamesFor(file).temporary, error);
}

fs::path WriteNewFile(const fs::path& folder, const std::string& stem, const std::string& extension,
                      const void* bytes, std::size_t size) {
    std::string temporaryName = "." + stem + ".";
    temporaryName += std::to_string(ProcessId());
    temporaryName += ".tmp";
    const fs::path temporary = folder / temporaryName;
    std::error_code error;
    if (!WriteDurably(temporary, bytes, size)) {
        fs::remove(temporary, error);
        return {};
    }
    constexpr int MostTries = 1000;
    for (int n = 1; n <= MostTries; ++n) {
        const fs::path name =
            folder / (n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension);
        const int named = NameWithoutReplacing(temporary, name);
        if (named == 1) {
            FlushFolder(folder);
            return name;
        }
        if (named < 0) {
            break;
        }
    }
    fs::remove(temporary, error);
    return {};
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
