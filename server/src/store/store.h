// store.h: the scores service's storage, one small interface with two backends (SQLite for one
// machine, PostgreSQL for several). Every call is one transaction: it happens whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when the database cannot be reached or is busy: the caller answers 503 and retries later.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Game {
    std::int64_t score = 0;
    std::int64_t level = 0;
    std::int64_t frame = 0;
    std::string ship;
};

// What the service knows of a token when a run arrives with it.
struct TokenState {
    bool known = false;
    bool used = false;
    std::uint64_t seed = 0;
    std::int64_t issuedMs = 0;
    std::int64_t expiresMs = 0;
};

struct NewRun {
    std::string token;
    std::string name;
    std::string keyHash;
    std::string replay;
    std::string rules; // from the replay's head; empty when it names none
    std::int64_t uploadedMs = 0;
};

enum class SubmitOutcome { Stored, NameTaken };
struct SubmitResult {
    SubmitOutcome outcome = SubmitOutcome::Stored;
    std::int64_t id = 0;
    bool queued = false; // false: stored already rejected
};
// Given the token's state, the reason to reject the run at once, or empty to queue it.
using JudgeToken = std::function<std::string(const TokenState&)>;

struct ClaimedRun {
    std::int64_t id = 0;
    std::string claim; // proves the claim is still this worker's when it finishes
    std::string replay;
    int attempts = 0; // claims so far, this one included
};

struct RunView {
    std::string status; // queued, verified, rejected
    std::string reason;
    std::vector<Game> games;
    std::optional<std::int64_t> rank; // of the run's best game, when it is its name's best
};

struct ScoreRow {
    std::int64_t rank = 0;
    std::string name;
    Game game;
    std::int64_t dateMs = 0;
    std::int64_t run = 0;
};

class Store {
  public:
    virtual ~Store() = default;
    virtual void IssueToken(const std::string& token, std::uint64_t seed, std::int64_t issuedMs,
                            std::int64_t expiresMs) = 0;
    // The name's owner is checked first (NameTaken stores nothing), then the token is used up
    // and the run stored, queued or rejected with judge's reason.
    virtual SubmitResult SubmitRun(const NewRun& run, const JudgeToken& judge) = 0;
    // The oldest queued run of these rules that nobody holds, held until claimUntilMs.
    virtual std::optional<ClaimedRun> ClaimRun(const std::string& rules, std::int64_t nowMs,
                                               std::int64_t claimUntilMs) = 0;
    // Moves a held claim's deadline on; false when the claim was lost meanwhile.
    virtual bool ExtendClaim(std::int64_t id, const std::string& claim,
                             std::int64_t claimUntilMs) = 0;
    // Records the verdict when the claim is still held; false when it was lost meanwhile
    // (timed out and taken by another worker), and then nothing is written.
    virtual bool FinishRun(std::int64_t id, const std::string& claim, bool verified,
                           const std::string& reason, const std::vector<Game>& games,
                           std::int64_t nowMs) = 0;
    virtual std::optional<RunView> GetRun(std::int64_t id) = 0;
    virtual std::optional<std::string> GetReplay(std::int64_t id) = 0;
    // Each name's best verified game, best first.
    virtual std::vector<ScoreRow> GetScores(std::int64_t limit, std::int64_t offset) = 0;
    // Returns when a run may have been queued, when wakeFd is readable, or after timeoutMs.
    virtual void WaitForRuns(int timeoutMs, int wakeFd) = 0;
};

// "sqlite:PATH" or "postgresql://..." (any libpq connection URI). Applies the migrations.
// Throws std::runtime_error with a one-line message when the URL or the database is unusable.
std::unique_ptr<Store> OpenStore(const std::string& url);

// The best game of a list: highest score, the earliest on a tie. -1 when empty.
int BestGame(const std::vector<Game>& games);
