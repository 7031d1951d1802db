// main.cpp: zorbathex-scores, the shared score table's service.
//   zorbathex-scores serve --db URL [--listen HOST:PORT] [--game PATH --data DIR --workers N]
//   zorbathex-scores work --db URL --game PATH --data DIR
// serve answers HTTP and, given a game, runs its own worker processes; work is one worker, for
// other machines sharing a PostgreSQL database.
#include "api/api.h"
#include "common/random.h"
#include "http/server.h"
#include "store/store.h"
#include "verify/game_run.h"
#include "verify/worker.h"

#include <CLI/CLI.hpp>
#include <boost/asio/signal_set.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Reads the command line into one Options and runs one of two roles. Serve checks the options,
// opens the store, binds the port and forks workers, which execute this same program as work with
// their options rebuilt as arguments. A queued run reaches them through onQueued and WakeWorkers,
// a byte in each worker's pipe, while WatchWorkers reaps and replaces workers on its own thread.
// The stop has a fixed order: a signal stops HTTP, the io_context runs dry, the workers get
// SIGTERM, and the watcher ends with the last of them. Work probes the game for its rules version,
// then hands over to RunWorker.
struct Options {
    std::string db = "sqlite:scores.db";
    std::string listen = "127.0.0.1:8080";
    std::string web;
    std::string game;
    std::string data;
    int workers = -1; // -1: 2 when a game is given, else none
    std::vector<std::string> rules;
    bool noTimeCheck = false;
    int threads = 4;
    int claimSeconds = 10;
    int wakeFd = -1;
    double tokenHours = 12;
    GameLimits limits;
    HttpLimits http;
    ApiConfig api;
};

// Shared by both commands, because serve passes these on to its workers. A new option here must
// also go into workers.arguments in Serve, or the service's own workers run with its default.
void AddWorkerOptions(CLI::App& command, Options& options) {
    command.add_option("--db", options.db, "sqlite:PATH or postgresql://...")
        ->capture_default_str();
    command.add_option("--game", options.game, "the game's program, run with --verify")
        ->check(CLI::ExistingFile);
    command.add_option("--data", options.data, "the game's data folder")
        ->check(CLI::ExistingDirectory);
    command
        .add_option("--claim-seconds", options.claimSeconds,
                    "a worker's claim on a run lapses after this without renewal")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    command.add_option("--cpu-seconds", options.limits.cpuSeconds, "CPU time per verification")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    command.add_option("--wall-seconds", options.limits.wallSeconds, "wall time per verification")
        ->check(CLI::Range(1, 7200))
        ->capture_default_str();
    command
        .add_option("--memory-mb", options.limits.memoryMb,
                    "address space per verification, 0 for no limit")
        ->check(CLI::Range(0, 1 << 20))
        ->capture_default_str();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "zorbathex-scores: %s\n", message.c_str());
    return 1;
}

std::atomic<bool> stopping = false;
int stopPipe[2] = {-1, -1};

// A signal handler, so it does no more than an atomic store and a write, both allowed there. The
// flag alone could be set just before a wait begins; the byte stays in the pipe and can end that
// wait too.
void OnStopSignal(int) {
    stopping = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(stopPipe[1], &byte, 1);
}

int Work(Options& options) {
    if (options.game.empty() || options.data.empty()) {
        return Fail("work needs --game and --data");
    }
    if (options.wakeFd >= 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // the service's own worker goes with it
        fcntl(options.wakeFd, F_SETFL, O_NONBLOCK);
    }
    // The pipe must exist before the handlers are installed, since a signal may come at once and
    // OnStopSignal writes to it. It is non-blocking so that repeated signals can't hang the
    // handler on a full pipe.
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return Fail("no pipe");
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal; // no SA_RESTART: a wait ends at once
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    WorkerConfig config;
    config.setup = {options.game, options.data};
    config.limits = options.limits;
    config.claimSeconds = options.claimSeconds;
    config.wakeFd = options.wakeFd;
    std::string message;
    // The worker asks the game itself for the rules version and isn't told it by the service. An
    // empty answer means failure, with the cause in message.
    config.rules = ProbeRules(config.setup, config.limits, message);
    if (config.rules.empty()) {
        return Fail(message);
    }
    try {
        auto store = OpenStore(options.db);
        RunWorker(*store, config, stopping, stopPipe[0]);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return 0;
}

// The service's own worker processes: started, woken when a run is queued, started again when
// one dies, and stopped with the service.
struct Workers {
    // Guards running, which request threads read and the watcher changes. arguments is filled
    // before the first spawn and then stays the same.
    std::mutex mutex;
    std::vector<std::pair<pid_t, int>> running; // pid, the write end of its wake pipe
    std::vector<std::string> arguments;
};

// Call with workers.mutex held, since this adds to running. The calling thread must outlast the
// child: Linux sends the parent-death signal that Work asks for when the forking thread ends, not
// the whole process. Serve's main thread and the watcher both stay until the workers are gone.
bool SpawnWorker(Workers& workers) {
    int wake[2];
    // Close-on-exec keeps later workers from inheriting this one's write end; non-blocking keeps
    // WakeWorkers from waiting on a slow worker.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    // Built before fork: other threads may be running, and a child that allocates could wait
    // forever on a lock one of them held at that moment.
    std::vector<char*> argv;
    for (std::string& argument : workers.arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(wake[0], 3); // the copy keeps no close-on-exec
        execv("/proc/self/exe", argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the flush of buffers copied
        // from the service.
        _exit(127);
    }
    close(wake[0]);
    if (child < 0) {
        close(wake[1]);
        return false;
    }
    workers.running.emplace_back(child, wake[1]);
    return true;
}

void WakeWorkers(Workers& workers) {
    std::lock_guard lock(workers.mutex);
    const char byte = 1;
    for (const auto& [pid, fd] : workers.running) {
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1); // full pipe: awake anyway
    }
}

// Reaps workers; one that ends while the service runs is replaced after a second.
void WatchWorkers(Workers& workers, int count) {
    while (true) {
        int status = 0;
        // Takes any child of the process, so nothing else in serve may fork and wait while this
        // runs; ProbeRules is done before the thread starts.
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // no child left
        }
        std::unique_lock lock(workers.mutex);
        // The descriptor is closed and forgotten under one lock, so WakeWorkers can't write to a
        // number already reused for something else.
        std::erase_if(workers.running, [&](const auto& worker) {
            if (worker.first == ended) {
                close(worker.second);
                return true;
            }
            return false;
        });
        // While stopping, go on reaping without replacing; waitpid fails once the last child is
        // gone, and the thread ends.
        if (stopping) {
            continue;
        }
        // status is the raw wait value: an exit with 1 prints as 256, a death by SIGKILL as 9.
        std::fprintf(stderr, "zorbathex-scores: worker %d ended (status %d); starting another\n",
                     int(ended), status);
        lock.unlock();
        // Slept without the lock, so requests can still wake the other workers. The pause keeps a
        // worker that fails at its start from being replaced in a tight loop.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        lock.lock();
        // Tested again because the stop may have come during the sleep. stopping is set before
        // Serve takes this lock to send SIGTERM, so a worker is either in the list by then or not
        // spawned.
        if (!stopping && int(workers.running.size()) < count) {
            SpawnWorker(workers);
        }
    }
}

int Serve(Options& options, const std::string& self) {
    // The last colon, so an IPv6 address goes without brackets: "::1:8080" gives "::1" and 8080.
    const std::size_t colon = options.listen.rfind(':');
    if (colon == std::string::npos) {
        return Fail("--listen must be HOST:PORT");
    }
    const std::string host = options.listen.substr(0, colon);
    // Stays -1 when stoi finds no number or one too large for an int, and the range check below
    // refuses it; 70000 parses and is refused there too.
    int port = -1;
    try {
        port = std::stoi(options.listen.substr(colon + 1));
    } catch (const std::exception&) {
    }
    if (port < 0 || port > 65535) {
        return Fail("--listen must be HOST:PORT with a port from 0 to 65535");
    }
    if (options.game.empty() != options.data.empty()) {
        return Fail("--game and --data go together");
    }
    // With the default -1, a game gives 2 workers and no game gives 0. An explicit 0 with a game
    // starts none, but the game can still be probed for its rules version below.
    int workerCount = options.workers >= 0 ? options.workers : (options.game.empty() ? 0 : 2);
    if (workerCount > 0 && options.game.empty()) {
        return Fail("--workers needs --game and --data");
    }
    options.api.rules.insert(options.rules.begin(), options.rules.end());
    if (!options.game.empty() && options.rules.empty()) {
        std::string message;
        const std::string rules = ProbeRules({options.game, options.data}, options.limits, message);
        if (rules.empty()) {
            return Fail(message);
        }
        options.api.rules.insert(rules);
    }
    if (options.api.rules.empty()) {
        return Fail("no rules version to serve: give --game and --data, or --rules");
    }
    options.api.timeCheck = !options.noTimeCheck;
    // The default 12 hours give 43,200,000 ms here and 2,592,000 frames below, 60 for each second
    // of the token's life.
    options.api.tokenLifetimeMs = std::int64_t(options.tokenHours * 3600 * 1000);
    options.api.maxFrames = std::uint64_t(options.tokenHours * 3600 * 60);
    options.api.webDir = options.web;

    std::unique_ptr<Store> store;
    try {
        store = OpenStore(options.db);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    Workers workers;
    // The last pair names descriptor 3, where SpawnWorker puts the pipe's read end; the two must
    // change together.
    workers.arguments = {self,
                         "work",
                         "--db",
                         options.db,
                         "--game",
                         options.game,
                         "--data",
                         options.data,
                         "--claim-seconds",
                         std::to_string(options.claimSeconds),
                         "--cpu-seconds",
                         std::to_string(options.limits.cpuSeconds),
                         "--wall-seconds",
                         std::to_string(options.limits.wallSeconds),
                         "--memory-mb",
                         std::to_string(options.limits.memoryMb),
                         "--wake-fd",
                         "3"};
    options.api.onQueued = [&workers] { WakeWorkers(workers); };
    SetUpApi(*store, options.api);

    boost::asio::io_context io;
    std::shared_ptr<HttpServer> server;
    try {
        // Bound before the workers start, so a failure here leaves no child behind. Nothing is
        // answered until io.run.
        server = StartHttpServer(io, host, (unsigned short)port, options.http, AnswerRequest);
    } catch (const std::exception& error) {
        return Fail("cannot listen on " + options.listen + ": " + error.what());
    }
    {
        std::lock_guard lock(workers.mutex);
        for (int i = 0; i < workerCount; ++i) {
            SpawnWorker(workers);
        }
    }
    std::thread watcher;
    if (workerCount > 0) {
        watcher = std::thread(WatchWorkers, std::ref(workers), workerCount);
    }
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (!error) {
            stopping = true;
            StopHttpServer(*server);
        }
    });
    std::printf("zorbathex-scores listening on %s:%u, rules", host.c_str(), HttpPort(*server));
    for (const std::string& rules : options.api.rules) {
        std::printf(" %s", rules.c_str());
    }
    std::printf(", %d workers\n", workerCount);
    std::fflush(stdout);

    std::vector<std::thread> threads;
    // Starts at 1 because the main thread runs the io_context too: 4 threads means 3 made here.
    for (int i = 1; i < options.threads; ++i) {
        threads.emplace_back([&io] { io.run(); });
    }
    // Returns once nothing is pending: the signal has come, the acceptor is closed and the last
    // session is gone.
    io.run();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Every request in hand is answered; the workers finish the run in hand, then stop.
    {
        // The workers are stopped last because a request in hand may still queue a run and wake
        // them.
        std::lock_guard lock(workers.mutex);
        for (const auto& [pid, fd] : workers.running) {
            kill(pid, SIGTERM);
        }
    }
    if (watcher.joinable()) {
        watcher.join();
    }
    std::printf("zorbathex-scores stopped\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"zorbathex-scores: the shared score table, every run verified by replaying it"};
    app.require_subcommand(1);
    Options options;
    CLI::App* serve = app.add_subcommand("serve", "answer HTTP, and verify with own workers");
    AddWorkerOptions(*serve, options);
    serve->add_option("--listen", options.listen, "HOST:PORT (port 0: any free port)")
        ->capture_default_str();
    serve->add_option("--web", options.web, "serve the web build's folder under /web/")
        ->check(CLI::ExistingDirectory);
    serve
        ->add_option("--workers", options.workers,
                     "worker processes to run (default 2 with --game, else 0)")
        ->check(CLI::Range(0, 64));
    serve->add_option("--rules", options.rules,
                      "rules versions accepted (default: the one --game reports)");
    serve->add_flag("--no-time-check", options.noTimeCheck,
                    "accept runs faster than real time (tests only)");
    serve->add_option("--threads", options.threads, "threads answering HTTP")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    serve
        ->add_option("--header-seconds", options.http.headerSeconds,
                     "time for a request's header, from the connection or the last answer")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    serve
        ->add_option("--body-seconds", options.http.bodySeconds,
                     "time for a request's body, and for an answer to be taken")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    serve
        ->add_option("--max-connections", options.http.maxConnections,
                     "connections open at once; more are closed at once")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    serve->add_option("--token-hours", options.tokenHours, "a token's lifetime, in hours")
        ->check(CLI::Range(0.001, 48.0))
        ->capture_default_str();
    serve
        ->add_option("--address-rate", options.api.addressRate.perSecond,
                     "requests a second per client address")
        ->capture_default_str();
    serve
        ->add_option("--address-burst", options.api.addressRate.burst,
                     "requests at once per client address")
        ->capture_default_str();
    serve
        ->add_option("--key-rate", options.api.keyRate.perSecond,
                     "runs a second per installation key")
        ->capture_default_str();
    serve->add_option("--key-burst", options.api.keyRate.burst, "runs at once per installation key")
        ->capture_default_str();
    serve->add_flag("--trust-forwarded", options.api.trustForwarded,
                    "take the client's address from X-Real-IP (behind a proxy only)");
    CLI::App* work = app.add_subcommand("work", "one worker: verify queued runs");
    AddWorkerOptions(*work, options);
    work->add_option("--wake-fd", options.wakeFd, "a pipe that wakes this worker (internal)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives here as well: exit prints the text and returns 0 for it, and a nonzero
        // code for an error.
        return app.exit(error);
    }
    // A write to a dead worker's pipe must fail with EPIPE instead of ending the service.
    signal(SIGPIPE, SIG_IGN);
    // A file size limit (or a full disk's quota) fails the database's writes with an error the
    // service answers with 503, instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    if (work->parsed()) {
        return Work(options);
    }
    return Serve(options, argv[0]);
}
