// game_run.cpp: the game in a child process, fenced in: rlimits, a fresh folder with an empty
// prefs folder and a link to the data, a cleared environment, no other descriptors, and killed
// with its worker.
#include "verify/game_run.h"

#include <boost/json.hpp>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the game on one replay in a fenced child process and turns what it prints and how it ends
// into a VerifyResult. RunVerify builds a scratch folder and forks; the child sets its limits and
// execs the game while the parent drains two pipes and watches the output size, the clock and
// stillWanted. Once both pipes are closed it reaps the child and picks an outcome; only exit
// status 0 leads to ParseOutput. The outcome starts as Failed, so an early return sets just a
// message.
constexpr uid_t Nobody = 65534;

// The child's side between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartGame(const char* game, const char* folder, int out, int err,
                            const GameLimits& limits, bool dropToNobody, char* const* env) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    signal(SIGXFSZ, SIG_DFL); // the worker ignores it; past its file size limit the game ends
    // Its own process group lets RunVerify kill the game together with its children through
    // kill(-child).
    setpgid(0, 0);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Must follow the dup2 calls, which put the pipes on 1 and 2; closing from 3 up drops the
    // other descriptors inherited from the worker.
    close_range(3, ~0U, 0);
    if (chdir(folder) != 0) {
        _exit(126);
    }
    // With 30 s the soft limit sends SIGXCPU at 30 and the hard one SIGKILL at 31. RunVerify reads
    // SIGXCPU as OverLimit; a game that outlives it and dies of SIGKILL counts as Failed.
    const rlim_t cpu = rlim_t(limits.cpuSeconds);
    const rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    if (limits.memoryMb > 0) {
        const rlim_t bytes = rlim_t(limits.memoryMb) * 1024 * 1024;
        const rlimit memory{bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit files{64, 64};
    setrlimit(RLIMIT_NOFILE, &files);
    // 1 << 20 is 1048576 bytes, 1 MiB for each file written. Pipes are not subject to this limit,
    // so the parent counts the output itself.
    const rlimit written{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &written);
    // Groups go first, since after setuid the process may no longer change them. A failed step
    // exits instead of running the game as root; 126 reaches RunVerify as a plain non-zero status,
    // so Failed.
    if (dropToNobody &&
        (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)) {
        _exit(126);
    }
    char* const argv[] = {const_cast<char*>(game), const_cast<char*>("--verify"),
                          const_cast<char*>("run.replay"), nullptr};
    execve(game, argv, env);
    _exit(127);
}

// The folder the game runs in: run.replay, data -> the data folder, prefs/ empty.
struct Scratch {
    fs::path root;
    // remove_all deletes the data link itself without following it, so the real data folder stays.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

bool MakeScratch(Scratch& scratch, const GameSetup& setup, const std::string& replay,
                 bool dropToNobody, std::string& message) {
    char pattern[] = "/tmp/zorbathex-verify.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        message = "cannot make a folder for the game";
        return false;
    }
    scratch.root = pattern;
    std::error_code error;
    fs::create_directory(scratch.root / "prefs", error);
    fs::create_directory_symlink(fs::absolute(setup.data), scratch.root / "data", error);
    std::ofstream(scratch.root / "run.replay", std::ios::binary) << replay;
    if (error) {
        message = "cannot prepare the game's folder: " + error.message();
        return false;
    }
    if (dropToNobody) {
        // The game, as nobody, may read this folder and write only into prefs/.
        for (const fs::path& path :
             {scratch.root, scratch.root / "prefs", scratch.root / "run.replay"}) {
            if (chown(path.c_str(), path == scratch.root / "prefs" ? Nobody : 0, 0) != 0) {
                message = "cannot hand the game's folder over";
                return false;
            }
        }
        // mkdtemp makes the folder with mode 0700, which would keep nobody from entering it.
        fs::permissions(scratch.root, fs::perms(0755), error);
        fs::permissions(scratch.root / "run.replay", fs::perms(0644), error);
    }
    return true;
}

// Takes the output line by line: a JSON object with "game" adds a game, one with "frames" is the
// summary, and lines that are not JSON objects are skipped. Verified needs a summary whose "games"
// equals the games gathered before it, so a lost game line gives Failed rather than a short score
// list.
void ParseOutput(const std::string& out, VerifyResult& result) {
    bool summary = false;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) {
            end = out.size();
        }
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        boost::json::error_code error;
        const boost::json::value value = boost::json::parse(line, error);
        const boost::json::object* object = error ? nullptr : value.if_object();
        if (object == nullptr) {
            continue; // not one of the game's lines
        }
        // -1 stands for a missing field, a fraction or a number over the int64 range. A summary
        // without "games" therefore never matches the count, while "frames" is raised from -1 to
        // 0.
        auto number = [&](const char* name) -> std::int64_t {
            const boost::json::value* field = object->if_contains(name);
            return field && field->is_int64() ? field->as_int64() : -1;
        };
        auto text = [&](const char* name) -> std::string {
            const boost::json::value* field = object->if_contains(name);
            return field && field->is_string() ? std::string(field->as_string()) : "";
        };
        if (object->contains("game")) {
            result.games.push_back(
                {number("score"), number("level"), number("frame"), text("ship")});
        } else if (object->contains("frames")) {
            summary = true;
            result.frames = std::uint64_t(std::max<std::int64_t>(0, number("frames")));
            result.rules = text("rules");
            if (number("games") != std::int64_t(result.games.size())) {
                result.outcome = VerifyOutcome::Failed;
                result.message = "the game's summary counts other games than it printed";
                return;
            }
        }
    }
    if (!summary) {
        result.outcome = VerifyOutcome::Failed;
        result.message = "the game printed no summary";
        return;
    }
    result.outcome = VerifyOutcome::Verified;
}

// The first line of the game's error, without the folder it ran in.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n')).substr(0, 200);
    for (char& c : line) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return line.empty() ? "no message" : line;
}

} // namespace

VerifyResult RunVerify(const GameSetup& setup, const GameLimits& limits, const std::string& replay,
                       const std::function<bool()>& stillWanted) {
    VerifyResult result;
    const bool dropToNobody = geteuid() == 0;
    Scratch scratch;
    if (!MakeScratch(scratch, setup, replay, dropToNobody, result.message)) {
        return result;
    }
    const std::string prefs = (scratch.root / "prefs").string();
    std::array<std::string, 6> envText = {"HOME=" + prefs,          "XDG_CONFIG_HOME=" + prefs,
                                          "XDG_DATA_HOME=" + prefs, "PATH=/usr/bin:/bin",
                                          "SDL_VIDEODRIVER=dummy",  "SDL_AUDIODRIVER=dummy"};
    // Seven slots for six strings: the last stays null and ends the list for execve. It is built
    // before fork because the child may not allocate.
    std::array<char*, 7> env{};
    for (std::size_t i = 0; i < envText.size(); ++i) {
        env[i] = envText[i].data();
    }
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        result.message = "no pipe for the game";
        return result;
    }
    const std::string folder = scratch.root.string();
    const pid_t child = fork();
    if (child == 0) {
        StartGame(setup.game.c_str(), folder.c_str(), outPipe[1], errPipe[1], limits, dropToNobody,
                  env.data());
    }
    // While the parent held a write end, read would never report the end of the pipe.
    close(outPipe[1]);
    close(errPipe[1]);
    if (child < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.message = "cannot start the game";
        return result;
    }
    // Read both pipes to their ends, within the output and wall limits.
    std::string out;
    std::string err;
    std::string overLimit;
    bool unwanted = false;
    const auto start = std::chrono::steady_clock::now();
    auto lastAsked = start;
    std::array<pollfd, 2> fds = {{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // The 200 ms timeout lets the limits below be checked even when the game prints nothing.
        poll(fds.data(), fds.size(), 200);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd >= 0 && fds[i].revents != 0) {
                char buffer[8192];
                const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                } else {
                    (i == 0 ? out : err).append(buffer, std::size_t(got));
                }
            }
        }
        const auto now = std::chrono::steady_clock::now();
        // Both pipes count together. A pass reads at most 8192 bytes from each, so with 262144
        // allowed the text held stays within 262144 + 16384.
        if (overLimit.empty() && out.size() + err.size() > limits.outputBytes) {
            overLimit =
                "the game's output went over " + std::to_string(limits.outputBytes) + " bytes";
        } else if (overLimit.empty() && now - start > std::chrono::seconds(limits.wallSeconds)) {
            overLimit = "the run took over " + std::to_string(limits.wallSeconds) + " s";
        } else if (now - lastAsked > std::chrono::seconds(1)) {
            lastAsked = now;
            unwanted = unwanted || !stillWanted();
        }
        if (!overLimit.empty() || unwanted) {
            kill(-child, SIGKILL);
            // Reaches the child when it has not yet run setpgid and its group does not exist.
            kill(child, SIGKILL);
            for (pollfd& fd : fds) {
                if (fd.fd >= 0) {
                    close(fd.fd);
                    fd.fd = -1;
                }
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The kill above also shows as SIGKILL in status, so unwanted and overLimit are looked at
    // before it. A lost claim keeps the outcome Failed, which makes the worker write no verdict.
    if (unwanted) {
        result.message = "the claim was lost";
    } else if (!overLimit.empty()) {
        result.outcome = VerifyOutcome::OverLimit;
        result.message = overLimit;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
        result.outcome = VerifyOutcome::OverLimit;
        result.message = "the run took over " + std::to_string(limits.cpuSeconds) + " s of CPU";
    } else if (WIFSIGNALED(status)) {
        result.message = "the game died of signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) == 2) {
        result.outcome = VerifyOutcome::Malformed;
        result.message = FirstLine(err);
    } else if (WEXITSTATUS(status) != 0) {
        result.message = "the game exited with status " + std::to_string(WEXITSTATUS(status)) +
                         ": " + FirstLine(err);
    } else {
        ParseOutput(out, result);
    }
    return result;
}

std::string ProbeRules(const GameSetup& setup, const GameLimits& limits, std::string& message) {
    // A version 1 replay needs no rules line, so it can be played before the rules version is
    // known: seed 0 and one Frame without keys. An empty message in the failure branch means the
    // run was verified but named no rules.
    const VerifyResult result =
        RunVerify(setup, limits, "ZORBATHEX-REPLAY 1\nseed 0\n1 -\n", [] { return true; });
    if (result.outcome != VerifyOutcome::Verified || result.rules.empty()) {
        message = "cannot learn the rules version of " + setup.game + " --verify: " +
                  (result.message.empty() ? "no rules in its summary" : result.message);
        return "";
    }
    return result.rules;
}
