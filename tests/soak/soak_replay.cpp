// soak_replay -- writes a long replay of random keys for the sanitizer soak (scripts/soak.sh).
// Runs of random length and random keys: fire, move, start (X) and back to the title (R) all come
// up often, so the run holds many games, deaths and restarts. Fixed seed: the same file each time.
#include "kit/random.h"
#include "kit/replay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    kit::SeedRandom(20261214);
    kit::Replay replay;
    replay.seed = kit::NextRandom();
    long total = 0;
    while (total < frames) {
        const auto count = std::uint32_t(1 + kit::NextRandom() % 90);
        const auto keys = std::uint8_t(kit::NextRandom() % 128);
        replay.runs.push_back({count, keys});
        total += count;
    }
    const std::string text = kit::FormatReplay(replay);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fclose(stdout) == 0 ? 0 : 1;
}
