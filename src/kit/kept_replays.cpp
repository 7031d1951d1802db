// kept_replays.cpp -- the player's kept sessions: writing, listing, the best games, pruning.
#include "kit/kept_replays.h"

#include "kit/os/browser.h"
#include "kit/os/paths.h"
#include "kit/os/safe_file.h"

#include <algorithm>
#include <system_error>

namespace kit {

namespace {

// Each session is one file named by its date and seed, and the folder itself is the only record of
// what is kept. KeepSession writes the file and then prunes: the folder is listed, the newest
// sessions and those with the best games are marked, and the rest are removed. Listing sorts by
// file name, so the ranking of ties and the pruning both rest on names that begin with the date.
constexpr std::string_view Extension = ".replay";

constexpr std::string_view Prefix = "session-";

// session-20261214-103107-3107.replay.4242.tmp: the temporary of ReplaceFile, by process.
bool IsKeptTemporary(const std::string& name) {
    const std::string_view suffix = ".tmp";
    // The length is tested first, so the suffix comparison cannot start before the name does, and
    // prefix and suffix cannot overlap.
    if (name.size() <= Prefix.size() + suffix.size() || name.rfind(Prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string_view stem(name.data(), name.size() - suffix.size());
    const std::size_t dot = stem.rfind('.');
    // The process number must be present and all digits: a stem ending in .replay.4242 passes, one
    // ending in .replay. or .replay.42a does not.
    if (dot == std::string_view::npos || dot + 1 == stem.size() ||
        stem.find_first_not_of("0123456789", dot + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view replay = stem.substr(0, dot);
    return replay.size() > Extension.size() &&
           replay.substr(replay.size() - Extension.size()) == Extension;
}

} // namespace

std::filesystem::path KeptFolder() {
    const std::filesystem::path& prefs = PrefFolder();
    // An empty path is passed on as it is; appending to it would give a relative replays folder in
    // the working directory.
    return prefs.empty() ? prefs : prefs / "replays";
}

std::string KeptFileName(const Replay& session) {
    // 2026-12-14T20:31:07Z -> 20261214-203107: digits only, sortable, valid on every system.
    // Built by appending alone: GCC 12 (mingw) warns falsely of an overlap in string::insert.
    std::string name(Prefix);
    int digits = 0;
    for (const char c : session.date) {
        if (c >= '0' && c <= '9') {
            // The dash goes in before the ninth digit, between the date's eight digits and the
            // time.
            if (digits == 8) {
                name += '-';
            }
            name += c;
            ++digits;
        }
    }
    name += '-';
    name += std::to_string(session.seed);
    name += Extension;
    return name;
}

bool KeepSession(const std::filesystem::path& folder, const Replay& session) {
    std::error_code error;
    // The error is not read: a folder that could not be made shows as a failed write below.
    std::filesystem::create_directories(folder, error);
    const std::string text = FormatReplay(session);
    // One session is written by one copy of the game only, so no lock: the write still goes
    // through a temporary file and a rename.
    if (!ReplaceFile(folder / KeptFileName(session), text.data(), text.size())) {
        return false;
    }
    // Pruning comes after the write, so the new session is itself counted among the newest and the
    // best.
    PruneKeptSessions(folder);
    KeepPlayerFiles();
    return true;
}

std::vector<KeptSession> ListKeptSessions(const std::filesystem::path& folder) {
    std::vector<KeptSession> sessions;
    std::error_code error;
    // A missing folder gives an empty list. Each increment sets error afresh, so a failed
    // is_regular_file skips one entry, while a failed step ends the listing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != Extension || !it->is_regular_file(error)) {
            continue;
        }
        std::string problem;
        if (auto header = ReadReplayHeader(Utf8(path), problem)) {
            header->runs.clear();
            sessions.push_back({path, std::move(*header)});
        }
    }
    std::sort(sessions.begin(), sessions.end(), [](const KeptSession& a, const KeptSession& b) {
        return a.path.filename() > b.path.filename();
    });
    return sessions;
}

std::vector<BestGame> BestGames(const std::vector<KeptSession>& sessions) {
    std::vector<BestGame> games;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        for (const ReplayGame& game : sessions[i].header.games) {
            // The index ties a game to its session, so it holds only while the caller's list keeps
            // its order.
            games.push_back({i, game});
        }
    }
    // Stable: sessions come newest first, so on a tie the newer game ranks higher.
    std::stable_sort(games.begin(), games.end(), [](const BestGame& a, const BestGame& b) {
        return a.game.score > b.game.score;
    });
    if (games.size() > BestGameCount) {
        games.resize(BestGameCount);
    }
    return games;
}

void PruneKeptSessions(const std::filesystem::path& folder) {
    const std::vector<KeptSession> sessions = ListKeptSessions(folder);
    std::vector<bool> keep(sessions.size(), false);
    // The list is newest first, so the lowest indices are the newest. Of 130 sessions the first
    // 100 stay, and number 120 stays only if it holds a best game.
    for (std::size_t i = 0; i < sessions.size() && i < KeptNewest; ++i) {
        keep[i] = true;
    }
    for (const BestGame& best : BestGames(sessions)) {
        keep[best.session] = true;
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (!keep[i]) {
            std::error_code error;
            // A failed removal is passed over; the file is listed again at the next pruning.
            std::filesystem::remove(sessions[i].path, error);
        }
    }
}

bool RemoveKeptSession(const std::filesystem::path& file) {
    std::error_code error;
    // A file that does not exist is no error to remove, which then returns false, so that case
    // counts as not removed.
    const bool removed = std::filesystem::remove(file, error) && !error;
    if (removed) {
        KeepPlayerFiles();
    }
    return removed;
}

int SweepKeptTemporaries(const std::filesystem::path& folder,
                         std::filesystem::file_time_type before) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code fileError;
        if (!IsKeptTemporary(it->path().filename().string()) || !it->is_regular_file(fileError)) {
            continue;
        }
        const auto written = std::filesystem::last_write_time(it->path(), fileError);
        // A file whose time cannot be read stays, and so does one written exactly at before. The
        // count rises only when remove really deleted something.
        if (!fileError && written < before && std::filesystem::remove(it->path(), fileError)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace kit
