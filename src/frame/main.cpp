// main.cpp -- start-up, the platform's loop and teardown.
#include "data/data_files.h"
#include "frame/frame.h"
#include "frame/options.h"
#include "frame/rules_version.h"
#include "kit/kept_replays.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "kit/os/paths.h"
#include "kit/os/platform.h"
#include "kit/os/safe_file.h"
#include "save/save_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// A name as the messages show it: control bytes escaped.
std::string Shown(const std::string& path) {
    return kit::Printable(path, path.size());
}

// A path that names no regular file (a device, a pipe) is written straight into; anything else
// is replaced whole, so a failed write leaves an older file as it was.
bool IsSpecial(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

bool WriteStraight(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return bool(out);
}

// The recorded replay, written once at the end: found writable at the start (its temporary file
// made beside it), then written whole and renamed over the old file.
struct RecordFile {
    std::filesystem::path path;
    bool special = false;

    bool Reserve() {
        special = IsSpecial(path);
        return special || kit::ReserveReplacement(path);
    }
    void Drop() const {
        if (!special) {
            kit::DropReplacement(path);
        }
    }
    bool Write(const std::string& text) const {
        return special ? WriteStraight(path, text)
                       : kit::ReplaceFile(path, text.data(), text.size());
    }
};

// The trace file can be opened without emptying it: it is emptied only once the game runs. A
// pipe or a device is opened only then, as opening a pipe tells its reader the game runs.
bool CanWriteTrace(const std::string& path) {
    const std::filesystem::path file = kit::PathFromUtf8(path.c_str());
    if (IsSpecial(file)) {
        return true;
    }
    std::error_code error;
    const bool existed = std::filesystem::exists(file, error);
    std::FILE* probe = kit::OpenUtf8(path.c_str(), existed ? "r+b" : "wb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    if (!existed) {
        std::filesystem::remove(file, error);
    }
    return true;
}

// One line on stderr, and a box for a player who started the game from a menu. The box ends with
// the game's own message for a font it cannot load, since the font is in the missing folder.
void ReportNoDataFolder(bool scripted) {
    std::string looked, lookedLines;
    for (const auto& candidate : kit::DataFolderCandidates()) {
        looked += (looked.empty() ? "" : ", ") + kit::Utf8(candidate);
        lookedLines += "    " + kit::Utf8(candidate) + "\n";
    }
    std::fprintf(stderr, "zorbathex: cannot find the game's data folder (looked in %s)\n",
                 looked.c_str());
    if (!scripted) {
        const std::string message = "ZORBATHEX cannot find its data folder. It looked in:\n" +
                                    lookedLines +
                                    "\nReinstall the game, or start it from the folder that "
                                    "holds data/.\n\nフォント読込失敗";
        kit::ShowErrorBox(message.c_str());
    }
}

// A verification run's output: one JSON line per game over, as it happens.
int verifiedGames = 0;

void PrintGameOver(const kit::GameResult& result) {
    ++verifiedGames;
    std::printf("{\"game\":%d,\"score\":%d,\"level\":%d,\"frame\":%llu,\"ship\":\"%s\"}\n",
                verifiedGames, result.score, result.level,
                static_cast<unsigned long long>(result.frame), result.ship);
}

// The session played from the keyboard, kept in the player's replays/ folder at each game over
// (empty folder: not kept).
kit::Replay session;
std::filesystem::path keptFolder;

void KeepAfterGameOver(const kit::GameResult&) {
    if (!keptFolder.empty()) {
        kit::KeepSession(keptFolder, session);
    }
}

// A new session played from the keyboard, recorded from its first Frame.
void NewSession(std::uint64_t seed) {
    session.seed = seed;
    session.date = kit::UtcNow();
    session.games.clear();
    session.runs.clear();
}

// The session so far, when it holds a game, with the Frames since its last game over.
void KeepEndedSession() {
    if (!keptFolder.empty() && !session.games.empty()) {
        kit::KeepSession(keptFolder, session);
    }
}

// The replay the player watches in the window, chosen in the replay browser.
kit::Replay watched;

// The session played ends as the watch starts: kept first, so that watching it shows it whole.
bool WatchReplay(const std::string& path, std::string& error) {
    KeepEndedSession();
    auto parsed = kit::ReadReplayFile(path, error);
    if (parsed) {
        error = kit::CheckRules(*parsed, RulesVersion, path);
    }
    if (!error.empty()) {
        return false; // the session goes on
    }
    session.games.clear(); // kept: nothing more to keep of it
    watched = std::move(*parsed);
    kit::Setup setup;
    setup.seed = watched.seed;
    setup.replay = &watched;
    kit::Restart(setup);
    StartSession();
    return true;
}

void PlayAgain() {
    KeepEndedSession();
    NewSession(ClockSeed());
    kit::Setup setup;
    setup.seed = session.seed;
    setup.record = &session;
    setup.gameOver = KeepAfterGameOver;
    kit::Restart(setup);
    StartSession();
}

} // namespace

int main(int argc, char** argv) {
    const auto sessionStart = std::filesystem::file_time_type::clock::now();
    kit::PreparePlatform(argc, argv);
    int exitCode = 0;
    const std::optional<Options> options = ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    kit::HandleSignals();

    // A verification run is a headless replay with no best record and no file of the player's.
    const bool verifying = !options->verify.empty();
    const std::string& replayPath = verifying ? options->verify : options->replay;

    kit::Setup setup;
    setup.backend = options->headless || verifying ? &kit::headlessBackend : &kit::sdlBackend;
    setup.seed = options->seed.value_or(ClockSeed());

    kit::Replay replay;
    if (!replayPath.empty()) {
        std::string error;
        auto parsed = kit::ReadReplayFile(replayPath, error);
        if (parsed) {
            error = kit::CheckRules(*parsed, RulesVersion, replayPath);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "zorbathex: %s\n", error.c_str());
            return 2;
        }
        replay = std::move(*parsed);
        setup.replay = &replay;
        setup.seed = replay.seed;
    }
    if (verifying) {
        setup.gameOver = PrintGameOver;
        kit::SetBinary(stdout); // the same bytes on every system
    }

    // A session played from the keyboard is recorded, for --record and for the kept replays.
    // The files this run writes are found writable now, not after a whole session has been
    // played; none is touched until the game runs.
    const bool fromKeyboard = !options->headless && replayPath.empty();
    RecordFile recordFile{kit::PathFromUtf8(options->record.c_str())};
    if (!options->record.empty() && !recordFile.Reserve()) {
        std::fprintf(stderr, "zorbathex: %s: cannot write the replay\n",
                     Shown(options->record).c_str());
        return 2;
    }
    if (fromKeyboard) {
        session.version = 2;
        session.rules = RulesVersion;
        NewSession(setup.seed);
        session.runs.reserve(4096);
        session.games.reserve(64);
        setup.record = &session;
        setup.gameOver = KeepAfterGameOver;
        // Another session may start in the window: a kept replay watched, then play again. Not
        // with --record, whose file holds the one session.
        if (options->record.empty()) {
            setup.watchReplay = WatchReplay;
            setup.playAgain = PlayAgain;
        }
    }

    const auto stopBeforeRunning = [&](int status) {
        if (!options->record.empty()) {
            recordFile.Drop();
        }
        return status;
    };
    if (!options->trace.empty() && options->trace != "-" && !CanWriteTrace(options->trace)) {
        std::fprintf(stderr, "zorbathex: %s: cannot write the trace\n",
                     Shown(options->trace).c_str());
        return stopBeforeRunning(2);
    }

    const kit::Layout layout = options->portable    ? kit::Layout::Portable
                               : options->installed ? kit::Layout::Installed
                                                    : kit::Layout::Found;
    if (!kit::FindDataFolder(layout, data_files::Images)) {
        ReportNoDataFolder(options->headless || !replayPath.empty());
        return stopBeforeRunning(1);
    }
    if (verifying) {
        kit::ForgoPrefFolder();
    } else {
        if (const std::string& problem = kit::PrefFolderProblem(); !problem.empty()) {
            std::fprintf(stderr,
                         "zorbathex: nowhere to keep the best score, the settings and screenshots "
                         "(%s); they last for this session only\n",
                         Shown(problem).c_str());
        }
        CopyOldSaveFile();
    }

    if (!kit::Start(setup)) {
        kit::End();
        return stopBeforeRunning(1);
    }
    std::FILE* traceFile = nullptr;
    if (options->trace == "-") {
        traceFile = stdout;
        kit::SetBinary(stdout); // the trace is the same bytes on every system
    } else if (!options->trace.empty()) {
        traceFile = kit::OpenUtf8(options->trace.c_str(), "wb");
        if (traceFile == nullptr) {
            std::fprintf(stderr, "zorbathex: %s: cannot write the trace\n",
                         Shown(options->trace).c_str());
            kit::End();
            return stopBeforeRunning(2);
        }
    }
    kit::StartTrace(traceFile);
    if (fromKeyboard && kit::KeepReplays() && !kit::PrefFolder().empty()) {
        keptFolder = kit::KeptFolder();
        session.name = kit::PlayerName();
        // Temporaries a crash left while keeping a session; a copy writing now is newer.
        kit::SweepKeptTemporaries(keptFolder, sessionStart);
    }
    StartGame();
    kit::RunLoop(RunFrame);
    kit::WaitKey();
    kit::End();
    // Once more at exit, with the Frames since the last game over.
    KeepEndedSession();

    // Every write of the trace and its closing are checked: a trace cut short is a failure.
    bool traced = kit::FlushTrace();
    if (traceFile != nullptr && traceFile != stdout && std::fclose(traceFile) != 0) {
        traced = false;
    }
    if (!options->record.empty() && !recordFile.Write(kit::FormatReplay(session))) {
        std::fprintf(stderr, "zorbathex: %s: cannot write the replay\n",
                     Shown(options->record).c_str());
        return 1;
    }
    if (!traced) {
        std::fprintf(stderr, "zorbathex: %s: cannot write the trace\n",
                     Shown(options->trace).c_str());
        return 1;
    }
    if (verifying) {
        std::printf("{\"frames\":%llu,\"games\":%d,\"rules\":\"%s\"}\n",
                    static_cast<unsigned long long>(kit::FrameNumber()), verifiedGames,
                    RulesVersion);
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "zorbathex: cannot write the results\n");
            return 1;
        }
    }
    return 0;
}
