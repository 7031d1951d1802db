// Save reader: any bytes give no record (fewer than 8) or the record in the first 8; and the record
// chosen for saving never loses a better stored score.
#include "save/save_file.h"

#include "fuzz_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto stored = ReadSaveFile(fuzz::FileOf(data, size).c_str());
    if (bool(stored) != (size >= 8)) {
        std::abort();
    }
    if (!stored) {
        return 0;
    }
    std::int32_t expected[2];
    std::memcpy(expected, data, sizeof expected); // the file is little-endian, as is this machine
    if (stored->score != expected[0] || stored->level != expected[1]) {
        std::abort();
    }
    const SaveRecord current{expected[1], expected[0]};
    const SaveRecord kept = ChooseSavedRecord(stored, current);
    if (kept.score < stored->score || kept.score < current.score) {
        std::abort();
    }
    return 0;
}
