// store_common.cpp: helpers both storage backends use, and the choice between them.
#include "store/store_common.h"

#include "common/random.h"

#include <charconv>
#include <stdexcept>

// Opens the backend that the start of the database URL selects, passing SQLite the bare path and
// PostgreSQL the whole URL, and gives the backends small helpers: picking a list's best game,
// turning a seed into decimal text and back, and making claim ids.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url);

std::unique_ptr<Store> OpenStore(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) {
            throw std::runtime_error("--db sqlite:PATH needs a path");
        }
        return OpenSqliteStore(path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return OpenPostgresStore(url);
    }
    throw std::runtime_error("--db must be sqlite:PATH or postgresql://..., not '" +
                             url.substr(0, 40) + "'");
}

int BestGame(const std::vector<Game>& games) {
    int best = -1;
    for (int i = 0; i < int(games.size()); ++i) {
        // Strictly greater: on a tie the earlier game stays best.
        if (best < 0 || games[std::size_t(i)].score > games[std::size_t(best)].score) {
            best = i;
        }
    }
    return best;
}

std::string SeedText(std::uint64_t seed) {
    return std::to_string(seed);
}

// The whole text must be one decimal number that fits 64 bits: a sign, a space or an empty text
// fails. "12x" fails too, yet leaves 12 in seed, so use seed only after true.
bool ParseSeedText(const std::string& text, std::uint64_t& seed) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, seed);
    return error == std::errc() && ptr == end && !text.empty();
}

std::string NewClaimId() {
    return RandomHex(16);
}
