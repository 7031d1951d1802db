// worker.cpp: claim, verify, record. A verdict is written only while the claim is held, so a run
// taken over by another worker is recorded once.
#include "verify/worker.h"

#include "common/random.h"
#include "verify/replay_head.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

void Log(const std::string& line) {
    const std::string text =
        IsoDate(NowMs()) + " worker " + std::to_string(getpid()) + " " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void Pause(int milliseconds, int stopFd) {
    pollfd stop{stopFd, POLLIN, 0};
    poll(&stop, stopFd >= 0 ? 1 : 0, milliseconds);
}

struct Verdict {
    bool finish = false; // false: leave the run to a later claim
    bool verified = false;
    std::string reason;
    std::vector<Game> games;
};

Verdict Verify(Store& store, const ClaimedRun& run, const WorkerConfig& config) {
    if (run.attempts > config.maxAttempts) {
        return {true,
                false,
                "verification failed " + std::to_string(config.maxAttempts) + " times",
                {}};
    }
    // Renew the claim at a third of its period; a renewal that fails because the database is
    // away is tried again each second until the claim has run out.
    const std::int64_t claimMs = std::int64_t(config.claimSeconds) * 1000;
    std::int64_t renewedMs = NowMs();
    const VerifyResult result = RunVerify(config.setup, config.limits, run.replay, [&] {
        const std::int64_t now = NowMs();
        if (now - renewedMs < claimMs / 3) {
            return true;
        }
        try {
            if (!store.ExtendClaim(run.id, run.claim, now + claimMs)) {
                return false;
            }
            renewedMs = now;
            return true;
        } catch (const StoreUnavailable&) {
            return now - renewedMs < claimMs;
        }
    });
    switch (result.outcome) {
    case VerifyOutcome::Verified: {
        const ReplayHead head = ReadReplayHead(run.replay);
        if (result.rules != config.rules) {
            return {true, false, "the game reports rules " + result.rules.substr(0, 32), {}};
        }
        if (result.frames != head.frames) {
            return {true,
                    false,
                    "the game ran " + std::to_string(result.frames) +
                        " Frames where the replay holds " + std::to_string(head.frames),
                    {}};
        }
        return {true, true, "", result.games};
    }
    case VerifyOutcome::Malformed:
        return {true, false, "malformed replay: " + result.message, {}};
    case VerifyOutcome::OverLimit:
        return {true, false, result.message, {}};
    case VerifyOutcome::Failed:
        break;
    }
    Log("could not verify run " + std::to_string(run.id) + ": " + result.message);
    return {};
}

// Writes the verdict, trying again while the database is away and the claim still stands.
void Record(Store& store, const ClaimedRun& run, const Verdict& verdict, const WorkerConfig& config,
            int stopFd) {
    const std::string id = std::to_string(run.id);
    for (int tries = 0; tries <= config.claimSeconds; ++tries) {
        try {
            if (!store.FinishRun(run.id, run.claim, verdict.verified, verdict.reason, verdict.games,
                                 NowMs())) {
                Log("lost the claim on run " + id + ": another worker has it");
            } else if (verdict.verified) {
                Log("verified run " + id + ": " + std::to_string(verdict.games.size()) + " games");
            } else {
                Log("rejected run " + id + ": " + verdict.reason);
            }
            return;
        } catch (const StoreUnavailable&) {
            Pause(1000, stopFd);
        }
    }
    Log("gave run " + id + " back: the database is unavailable");
}

} // namespace

void RunWorker(Store& store, const WorkerConfig& config, const std::atomic<bool>& stop,
               int stopFd) {
    const std::int64_t claimMs = std::int64_t(config.claimSeconds) * 1000;
    // An expired claim is noticed within this wait even when nothing wakes the worker.
    const int idleMs = int(std::clamp<std::int64_t>(claimMs, 200, 5000));
    Log("serves rules " + config.rules);
    while (!stop) {
        std::optional<ClaimedRun> run;
        try {
            run = store.ClaimRun(config.rules, NowMs(), NowMs() + claimMs);
            if (!run) {
                store.WaitForRuns(idleMs, config.wakeFd >= 0 ? config.wakeFd : stopFd);
                char drain[64];
                while (config.wakeFd >= 0 && read(config.wakeFd, drain, sizeof drain) > 0) {
                }
                continue;
            }
        } catch (const StoreUnavailable& error) {
            Log(std::string("database unavailable: ") + error.what());
            Pause(1000, stopFd);
            continue;
        }
        Log("claimed run " + std::to_string(run->id) + " (attempt " +
            std::to_string(run->attempts) + ")");
        const Verdict verdict = Verify(store, *run, config);
        if (verdict.finish) {
            Record(store, *run, verdict, config, stopFd);
        }
    }
    Log("stopped");
}
