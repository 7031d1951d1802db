// postgres_store.cpp: the storage shared by several service and worker processes on several
// machines, in PostgreSQL through libpq. Workers claim runs with FOR UPDATE SKIP LOCKED and are
// woken by NOTIFY; a lost connection is opened again at the next call.
#include "store/store_common.h"

#include <libpq-fe.h>

#include <poll.h>

#include <array>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace {

// Keeps one libpq connection behind a mutex and turns the Store's calls into transactions on it.
// The methods, WaitForRuns apart, hand a body to Transaction, which reconnects if needed, sends
// BEGIN, and commits or rolls back; statements inside go through Run, and Check turns a failed one
// into an exception. A run is queued by SubmitRun, leased by ClaimRun, kept by ExtendClaim and
// settled by FinishRun, which also raises the name's best. Migrations holds the schema's steps in
// order: the entry at index n takes version n to n + 1, so a new one goes at the end.
const std::array<const char*, 1> Migrations = {
    R"sql(
CREATE TABLE tokens (token TEXT PRIMARY KEY, seed TEXT NOT NULL, issued_ms BIGINT NOT NULL,
                     expires_ms BIGINT NOT NULL, used_ms BIGINT);
CREATE INDEX tokens_expiry ON tokens (expires_ms);
CREATE TABLE names (name TEXT PRIMARY KEY, key_hash TEXT NOT NULL, created_ms BIGINT NOT NULL);
CREATE TABLE runs (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, token TEXT NOT NULL,
                   rules TEXT NOT NULL, replay TEXT NOT NULL, uploaded_ms BIGINT NOT NULL,
                   status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', claim TEXT,
                   claim_until BIGINT, attempts INTEGER NOT NULL DEFAULT 0, finished_ms BIGINT);
CREATE INDEX runs_queued ON runs (rules, id) WHERE status = 'queued';
CREATE TABLE games (run BIGINT NOT NULL, idx INTEGER NOT NULL, score BIGINT NOT NULL,
                    level BIGINT NOT NULL, frame BIGINT NOT NULL, ship TEXT NOT NULL,
                    PRIMARY KEY (run, idx));
CREATE TABLE best (name TEXT PRIMARY KEY, score BIGINT NOT NULL, level BIGINT NOT NULL,
                   frame BIGINT NOT NULL, ship TEXT NOT NULL, date_ms BIGINT NOT NULL,
                   run BIGINT NOT NULL);
CREATE INDEX best_rank ON best (score DESC, date_ms ASC, run ASC);
)sql",
};

// Any lock number works, as long as every process of the service uses the same one.
constexpr const char* MigrationLock = "SELECT pg_advisory_xact_lock(7301946)";
// Lower case matters: LISTEN gets this as an unquoted identifier and folds it, while pg_notify
// takes it as it stands.
constexpr const char* Channel = "zorbathex_runs";

// Text that isn't a number gives 0, and so does SQL NULL, which libpq returns as an empty string;
// ask IsNull first where that matters.
std::int64_t ToInt(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

// One result, freed when it goes out of scope.
class Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() {
        PQclear(result_);
    }
    // A copy would free the same PGresult twice. Run can still return a Result, because it is
    // built directly in the caller's place.
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const {
        return PQntuples(result_);
    }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           std::size_t(PQgetlength(result_, row, column)));
    }
    std::int64_t Int(int row, int column) const {
        return ToInt(PQgetvalue(result_, row, column));
    }
    bool IsNull(int row, int column) const {
        return PQgetisnull(result_, row, column) != 0;
    }

  private:
    PGresult* result_;
};

class PostgresStore : public Store {
  public:
    explicit PostgresStore(std::string url) : url_(std::move(url)) {
        Connect();
        Transaction([&] {
            // Held until the transaction ends, so processes starting together go one at a time,
            // and the second finds the first's version and applies nothing. It comes before CREATE
            // TABLE, which can collide with another session's even with IF NOT EXISTS.
            Run(MigrationLock, {});
            Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
            Result current = Run("SELECT max(version) FROM schema_version", {});
            // max over no rows is one row holding NULL, taken as version 0: a new database runs
            // Migrations[0] and records 1.
            const std::int64_t version = current.IsNull(0, 0) ? 0 : current.Int(0, 0);
            if (version > std::int64_t(Migrations.size())) {
                throw std::runtime_error("the database's schema version " +
                                         std::to_string(version) + " is newer than this program's");
            }
            for (std::size_t next = std::size_t(version); next < Migrations.size(); ++next) {
                // PQexec, because a step holds several statements and PQexecParams, which Run
                // uses, accepts one.
                PGresult* applied = PQexec(connection_, Migrations[next]);
                Check(applied);
                PQclear(applied);
                Run("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(next + 1)});
            }
        });
    }
    ~PostgresStore() override {
        PQfinish(connection_);
    }

    // The seed is stored as text because BIGINT is signed and can't hold the upper half of the
    // unsigned 64-bit range. A token deleted here looks to SubmitRun like one that was never
    // issued.
    void IssueToken(const std::string& token, std::uint64_t seed, std::int64_t issuedMs,
                    std::int64_t expiresMs) override {
        Transaction([&] {
            // Tokens a day past their expiry are of no more use to anybody.
            Run("DELETE FROM tokens WHERE expires_ms < $1",
                {std::to_string(issuedMs - 86'400'000)});
            Run("INSERT INTO tokens (token, seed, issued_ms, expires_ms) VALUES ($1, $2, $3, $4)",
                {token, SeedText(seed), std::to_string(issuedMs), std::to_string(expiresMs)});
        });
    }

    // The name, the token's use, the run and its notice are committed together or not at all.
    // judge returns the reason to reject the run, or an empty string to queue it; a rejected run
    // is stored too.
    SubmitResult SubmitRun(const NewRun& run, const JudgeToken& judge) override {
        SubmitResult result;
        Transaction([&] {
            // ON CONFLICT DO NOTHING then a read: two first uses of one name at once leave one
            // owner, and the other sees it.
            Run("INSERT INTO names (name, key_hash, created_ms) VALUES ($1, $2, $3) "
                "ON CONFLICT (name) DO NOTHING",
                {run.name, run.keyHash, std::to_string(run.uploadedMs)});
            Result owner = Run("SELECT key_hash FROM names WHERE name = $1", {run.name});
            // The name belongs to another key. Returning false rolls back before the token is
            // touched, so the token stays unused.
            if (owner.Text(0, 0) != run.keyHash) {
                result = {SubmitOutcome::NameTaken, 0, false};
                return false;
            }
            TokenState state;
            // FOR UPDATE makes a second run with the same token wait for the first to commit; it
            // then reads used_ms as set, and judge is told so.
            Result token = Run("SELECT seed, issued_ms, expires_ms, used_ms FROM tokens "
                               "WHERE token = $1 FOR UPDATE",
                               {run.token});
            if (token.Rows() == 1) {
                state.known = true;
                ParseSeedText(token.Text(0, 0), state.seed);
                state.issuedMs = token.Int(0, 1);
                state.expiresMs = token.Int(0, 2);
                state.used = !token.IsNull(0, 3);
                // Marked even if judge then rejects the run. state.used was read before this
                // write, so it tells of earlier runs, and the condition keeps the time of the
                // first use.
                Run("UPDATE tokens SET used_ms = $1 WHERE token = $2 AND used_ms IS NULL",
                    {std::to_string(run.uploadedMs), run.token});
            }
            const std::string reason = judge(state);
            Result inserted =
                Run("INSERT INTO runs (name, token, rules, replay, uploaded_ms, status, reason) "
                    "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                    {run.name, run.token, run.rules, run.replay, std::to_string(run.uploadedMs),
                     reason.empty() ? "queued" : "rejected", reason});
            result = {SubmitOutcome::Stored, inserted.Int(0, 0), reason.empty()};
            if (reason.empty()) {
                // Delivered at commit, to every worker listening.
                Run("SELECT pg_notify($1, '')", {Channel});
            }
            return true;
        });
        return result;
    }

    // A claim is a lease, and the run stays 'queued' under it. The oldest run of these rules that
    // is unclaimed or lapsed is taken: one claimed until 11000 is passed over at 11000 and taken
    // at 11001, with attempts one higher. SKIP LOCKED goes on to the next run when another worker
    // is just taking this one, instead of waiting for it.
    std::optional<ClaimedRun> ClaimRun(const std::string& rules, std::int64_t nowMs,
                                       std::int64_t claimUntilMs) override {
        std::optional<ClaimedRun> claimed;
        Transaction([&] {
            // New for each claim, so a worker whose lapsed run went to another no longer matches
            // in ExtendClaim or FinishRun.
            const std::string claim = NewClaimId();
            Result row = Run("UPDATE runs SET claim = $1, claim_until = $2, attempts = attempts + 1"
                             " WHERE id = (SELECT id FROM runs WHERE status = 'queued' AND "
                             "rules = $3 AND (claim_until IS NULL OR claim_until < $4) "
                             "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
                             "RETURNING id, replay, attempts",
                             {claim, std::to_string(claimUntilMs), rules, std::to_string(nowMs)});
            if (row.Rows() == 1) {
                claimed = ClaimedRun{row.Int(0, 0), claim, row.Text(0, 1), int(row.Int(0, 2))};
            }
        });
        return claimed;
    }

    // Checks the claim's id and not its time: a lapsed claim that nobody else took can still be
    // extended. False means that the run was taken over or is finished.
    bool ExtendClaim(std::int64_t id, const std::string& claim,
                     std::int64_t claimUntilMs) override {
        bool held = false;
        Transaction([&] {
            // RETURNING is there for Rows, which counts returned rows and would be 0 after a plain
            // UPDATE.
            Result extended = Run("UPDATE runs SET claim_until = $1 WHERE id = $2 AND claim = $3 "
                                  "AND status = 'queued' RETURNING id",
                                  {std::to_string(claimUntilMs), std::to_string(id), claim});
            held = extended.Rows() == 1;
        });
        return held;
    }

    // Settles a run once: the claim is cleared and the status changed, so a second call matches no
    // row and returns false. If a later insert fails, everything is rolled back and the run stays
    // queued under its claim.
    bool FinishRun(std::int64_t id, const std::string& claim, bool verified,
                   const std::string& reason, const std::vector<Game>& games,
                   std::int64_t nowMs) override {
        bool held = false;
        Transaction([&] {
            Result finished =
                Run("UPDATE runs SET status = $1, reason = $2, finished_ms = $3, claim = NULL, "
                    "claim_until = NULL WHERE id = $4 AND claim = $5 AND status = 'queued' "
                    "RETURNING name, uploaded_ms",
                    {verified ? "verified" : "rejected", reason, std::to_string(nowMs),
                     std::to_string(id), claim});
            if (finished.Rows() != 1) {
                return false;
            }
            held = true;
            if (!verified) {
                return true;
            }
            for (std::size_t i = 0; i < games.size(); ++i) {
                Run("INSERT INTO games (run, idx, score, level, frame, ship) "
                    "VALUES ($1, $2, $3, $4, $5, $6)",
                    {std::to_string(id), std::to_string(i), std::to_string(games[i].score),
                     std::to_string(games[i].level), std::to_string(games[i].frame),
                     games[i].ship});
            }
            const int best = BestGame(games);
            if (best >= 0) {
                // date_ms gets the upload time, not nowMs, so time spent in the queue costs no
                // place in a tie between names.
                const Game& game = games[std::size_t(best)];
                // A name's best changes only for a strictly higher score: the earlier stays.
                Run("INSERT INTO best (name, score, level, frame, ship, date_ms, run) "
                    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (name) DO UPDATE SET "
                    "score = excluded.score, level = excluded.level, frame = excluded.frame, "
                    "ship = excluded.ship, date_ms = excluded.date_ms, run = excluded.run "
                    "WHERE excluded.score > best.score",
                    {finished.Text(0, 0), std::to_string(game.score), std::to_string(game.level),
                     std::to_string(game.frame), game.ship, finished.Text(0, 1),
                     std::to_string(id)});
            }
            return true;
        });
        return held;
    }

    std::optional<RunView> GetRun(std::int64_t id) override {
        std::optional<RunView> view;
        Transaction([&] {
            Result run =
                Run("SELECT status, reason, name FROM runs WHERE id = $1", {std::to_string(id)});
            if (run.Rows() != 1) {
                return;
            }
            view = RunView{run.Text(0, 0), run.Text(0, 1), {}, std::nullopt};
            Result games = Run("SELECT score, level, frame, ship FROM games WHERE run = $1 "
                               "ORDER BY idx",
                               {std::to_string(id)});
            for (int i = 0; i < games.Rows(); ++i) {
                view->games.push_back(
                    {games.Int(i, 0), games.Int(i, 1), games.Int(i, 2), games.Text(i, 3)});
            }
            // Counts the best rows ahead of this run's: behind a 900 and an earlier 700, a 700
            // gets 2 + 1 = 3. The order must stay the same as in GetScores. With nobody ahead the
            // join is empty, and GROUP BY then yields no row instead of a 1.
            Result rank = Run("SELECT count(*) + 1 FROM best b, best mine WHERE mine.name = $1 AND "
                              "mine.run = $2 AND (b.score > mine.score OR (b.score = mine.score "
                              "AND (b.date_ms < mine.date_ms OR (b.date_ms = mine.date_ms AND "
                              "b.run < mine.run)))) GROUP BY mine.name",
                              {run.Text(0, 2), std::to_string(id)});
            // No row in rank means either first place or a run that isn't its name's best. This
            // query tells which: the first gets 1, the second keeps an empty rank.
            Result mine = Run("SELECT 1 FROM best WHERE name = $1 AND run = $2",
                              {run.Text(0, 2), std::to_string(id)});
            if (mine.Rows() == 1) {
                view->rank = rank.Rows() == 1 ? rank.Int(0, 0) : 1;
            }
        });
        return view;
    }

    std::optional<std::string> GetReplay(std::int64_t id) override {
        std::optional<std::string> replay;
        Transaction([&] {
            Result run = Run("SELECT replay FROM runs WHERE id = $1", {std::to_string(id)});
            if (run.Rows() == 1) {
                replay = run.Text(0, 0);
            }
        });
        return replay;
    }

    // The place is computed from the offset and not by the database: with offset 20 the first row
    // is number 21.
    std::vector<ScoreRow> GetScores(std::int64_t limit, std::int64_t offset) override {
        std::vector<ScoreRow> rows;
        Transaction([&] {
            Result page = Run("SELECT name, score, level, frame, ship, date_ms, run FROM best "
                              "ORDER BY score DESC, date_ms ASC, run ASC LIMIT $1 OFFSET $2",
                              {std::to_string(limit), std::to_string(offset)});
            for (int i = 0; i < page.Rows(); ++i) {
                rows.push_back({offset + i + 1,
                                page.Text(i, 0),
                                {page.Int(i, 1), page.Int(i, 2), page.Int(i, 3), page.Text(i, 4)},
                                page.Int(i, 5),
                                page.Int(i, 6)});
            }
        });
        return rows;
    }

    // Returns on a notice, on input at wakeFd or after timeoutMs without saying which, so the
    // caller must look for a run itself. The mutex is held throughout, and another thread's call
    // on this store waits that long.
    void WaitForRuns(int timeoutMs, int wakeFd) override {
        std::lock_guard lock(mutex_);
        try {
            EnsureConnected();
            if (!listening_) {
                PGresult* listen = PQexec(connection_, (std::string("LISTEN ") + Channel).c_str());
                Check(listen);
                PQclear(listen);
                listening_ = true;
            }
        } catch (const StoreUnavailable&) {
            // With the database away, the wait happens here, so that a calling loop doesn't spin;
            // wakeFd can still end it. Without a wakeFd, poll watches nothing and just sleeps.
            pollfd wake{wakeFd, POLLIN, 0};
            poll(&wake, wakeFd >= 0 ? 1 : 0, timeoutMs);
            return;
        }
        // Notices may have come in with the answers to earlier statements. Those are already read
        // from the socket, so poll wouldn't report them.
        if (DrainNotifications()) {
            return;
        }
        std::array<pollfd, 2> fds = {{{PQsocket(connection_), POLLIN, 0}, {wakeFd, POLLIN, 0}}};
        poll(fds.data(), wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (PQconsumeInput(connection_) == 0) {
            listening_ = false; // the connection broke: listen again once it is back
        }
        DrainNotifications();
    }

  private:
    bool DrainNotifications() {
        bool any = false;
        while (PGnotify* note = PQnotifies(connection_)) {
            PQfreemem(note);
            any = true;
        }
        return any;
    }

    // On failure connection_ is left null, which EnsureConnected takes as a call to connect again.
    // LISTEN belongs to one connection, so a new one starts with listening_ false.
    void Connect() {
        connection_ = PQconnectdb(url_.c_str());
        if (PQstatus(connection_) != CONNECTION_OK) {
            std::string message = PQerrorMessage(connection_);
            message = message.substr(0, message.find('\n'));
            PQfinish(connection_);
            connection_ = nullptr;
            throw StoreUnavailable("postgresql: " + message);
        }
        listening_ = false;
    }

    // PQstatus shows a loss once an operation has failed on the connection: that call reports the
    // error, and the next one reconnects here.
    void EnsureConnected() {
        if (connection_ == nullptr) {
            Connect();
        } else if (PQstatus(connection_) != CONNECTION_OK) {
            PQfinish(connection_);
            connection_ = nullptr;
            Connect();
        }
    }

    // A failed statement: when the connection itself failed or the server is going away,
    // the caller may try again later (503); otherwise it is a fault of this program.
    void Check(PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        std::string message = PQresultErrorMessage(result);
        if (message.empty()) {
            message = PQerrorMessage(connection_);
        }
        message = "postgresql: " + message.substr(0, message.find('\n'));
        const std::string code = state ? state : "";
        // 57P01, a server shutting down, is worth another try; 23505, a duplicate key, is not. An
        // empty code means that the error didn't come from the server but from libpq.
        const bool transient = PQstatus(connection_) != CONNECTION_OK || code.empty() ||
                               code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0 ||
                               code.rfind("53", 0) == 0 || code == "40001" || code == "40P01";
        // Freed here because no Result owns it yet when Check throws; state pointed into it, but
        // message and code are copies.
        PQclear(result);
        if (transient) {
            throw StoreUnavailable(message);
        }
        throw std::runtime_error(message);
    }

    // Values travel apart from the SQL, as text whose type the server infers, so they need no
    // quoting. The pointers stay good because params outlives the call.
    Result Run(const char* sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        for (const std::string& param : params) {
            values.push_back(param.c_str());
        }
        PGresult* result = PQexecParams(connection_, sql, int(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        Check(result);
        return Result(result);
    }

    // Runs body between BEGIN and COMMIT; a body returning false, or throwing, rolls back.
    template <typename Body> void Transaction(Body body) {
        // Bodies must not start another Transaction: this mutex would let the same thread in
        // again, but PostgreSQL doesn't nest BEGIN, and the inner COMMIT would end the outer
        // transaction.
        std::lock_guard lock(mutex_);
        EnsureConnected();
        Run("BEGIN", {});
        try {
            bool commit = true;
            if constexpr (std::is_same_v<decltype(body()), bool>) {
                commit = body();
            } else {
                body();
            }
            Run(commit ? "COMMIT" : "ROLLBACK", {});
        } catch (...) {
            // Ends the failed transaction so that the connection can be used again; on a broken
            // one the server rolls back by itself.
            if (PQstatus(connection_) == CONNECTION_OK) {
                PQclear(PQexec(connection_, "ROLLBACK"));
            }
            throw;
        }
    }

    std::recursive_mutex mutex_;
    std::string url_;
    PGconn* connection_ = nullptr;
    bool listening_ = false;
};

} // namespace

// Connects and migrates before returning, and throws StoreUnavailable when no connection can be
// made.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}
