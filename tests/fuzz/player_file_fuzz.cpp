// Recorded replays and screenshots under any file name: the name is everything before the input's
// first zero byte ('/' read as '_', so it stays one name in a scratch folder), the file's bytes the
// rest. A recording reserved at the start and written at the end holds exactly its bytes and
// leaves no temporary file, or, refused, leaves an older file as it was; two screenshots under one
// name get two names, each holding its bytes, and replace nothing; the name as a message shows it
// is printable.
#include "kit/os/safe_file.h"
#include "kit/replay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A scratch folder of this process, in memory when /dev/shm is there (the writes flush).
const fs::path& Scratch() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("zorbathex-fuzz-" + std::to_string(getpid()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = std::min(input.find('\0'), std::size_t(100));
    std::string name(input.substr(0, end));
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string_view bytes = input.substr(std::min(input.size(), end + 1));
    if (name.empty() || name == "." || name == "..") {
        return 0;
    }
    const std::string shown = kit::Printable(name, 64);
    Require(std::all_of(shown.begin(), shown.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));

    const fs::path folder = Scratch();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path record = folder / name;
    const bool older = !bytes.empty() && bytes[0] % 2 == 0;
    if (older) {
        Write(record, "an older replay");
    }
    const std::set<std::string> before = Names(folder);
    if (kit::ReserveReplacement(record)) {
        Require(kit::ReplaceFile(record, bytes.data(), bytes.size()));
        Require(Read(record) == bytes);
        Require(Names(folder) == std::set<std::string>{name});
    } else {
        Require(Names(folder) == before);
        Require(!older || Read(record) == "an older replay");
    }

    const std::set<std::string> recorded = Names(folder);
    const fs::path first = kit::WriteNewFile(folder, name, ".png", bytes.data(), bytes.size());
    const fs::path second = kit::WriteNewFile(folder, name, ".png", bytes.data(), bytes.size());
    std::set<std::string> after = Names(folder);
    for (const fs::path& shot : {first, second}) {
        if (!shot.empty()) {
            Require(shot.parent_path() == folder && Read(shot) == bytes);
            Require(after.erase(shot.filename().string()) == 1);
        }
    }
    Require(first.empty() || first != second);
    Require(after == recorded);
    fs::remove_all(folder);
    return 0;
}
