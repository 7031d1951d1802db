// sqlite_store.cpp: the storage on one machine, in one SQLite file. Every call holds the
// connection's lock and runs one transaction; writers take the file's write lock at BEGIN.
// A file that goes away under the service (removed, replaced, read-only, its disk full) makes
// calls fail with StoreUnavailable, and the connection is opened again at the next call, so the
// service recovers by itself once the file is back.
#include "store/store_common.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace {

// Each entry moves the schema one version on; applied in order at start, never edited once
// released.
const std::array<const char*, 1> Migrations = {
    R"sql(
CREATE TABLE tokens (token TEXT PRIMARY KEY, seed TEXT NOT NULL, issued_ms INTEGER NOT NULL,
                     expires_ms INTEGER NOT NULL, used_ms INTEGER);
CREATE TABLE names (name TEXT PRIMARY KEY, key_hash TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, token TEXT NOT NULL,
                   rules TEXT NOT NULL, replay TEXT NOT NULL, uploaded_ms INTEGER NOT NULL,
                   status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', claim TEXT,
                   claim_until INTEGER, attempts INTEGER NOT NULL DEFAULT 0, finished_ms INTEGER);
CREATE INDEX runs_queued ON runs (rules, id) WHERE status = 'queued';
CREATE TABLE games (run INTEGER NOT NULL, idx INTEGER NOT NULL, score INTEGER NOT NULL,
                    level INTEGER NOT NULL, frame INTEGER NOT NULL, ship TEXT NOT NULL,
                    PRIMARY KEY (run, idx));
CREATE TABLE best (name TEXT PRIMARY KEY, score INTEGER NOT NULL, level INTEGER NOT NULL,
                   frame INTEGER NOT NULL, ship TEXT NOT NULL, date_ms INTEGER NOT NULL,
                   run INTEGER NOT NULL);
CREATE INDEX best_rank ON best (score DESC, date_ms ASC, run ASC);
)sql",
};

// Set when a call on this thread failed on the file itself (not on another process's lock): its
// connection is opened again at the next call. Reset and read under the store's lock.
thread_local bool fileLost = false;

[[noreturn]] void Throw(int code, const std::string& message) {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw StoreUnavailable(message); // another process holds the file: wait and retry
    }
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
        primary == SQLITE_READONLY || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        fileLost = true;
        throw StoreUnavailable(message);
    }
    throw std::runtime_error(message);
}

[[noreturn]] void Fail(sqlite3* db, int code) {
    Throw(code, std::string("sqlite: ") + sqlite3_errmsg(db));
}

// One prepared statement, its parameters bound by position from 1.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
        if (code != SQLITE_OK) {
            Fail(db, code);
        }
    }
    ~Statement() {
        sqlite3_finalize(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        Check(sqlite3_bind_text(statement_, index, value.data(), int(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there to read.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            Fail(db_, code);
        }
        return false;
    }
    std::int64_t Int(int column) const {
        return sqlite3_column_int64(statement_, column);
    }
    bool IsNull(int column) const {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  std::size_t(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

  private:
    void Check(int code) {
        if (code != SQLITE_OK) {
            Fail(db_, code);
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const std::string message = std::string("sqlite: ") + (error ? error : "error");
        sqlite3_free(error);
        Throw(code, message);
    }
}

// BEGIN IMMEDIATE takes the write lock at once, so two writers never deadlock upgrading; the
// destructor rolls back whatever was not committed.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) {
        Execute(db_, "BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (!done_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Execute(db_, "COMMIT");
        done_ = true;
    }

  private:
    sqlite3* db_;
    bool done_ = false;
};

std::vector<Game> ReadGames(sqlite3* db, std::int64_t run) {
    Statement select(db, "SELECT score, level, frame, ship FROM games WHERE run = ? ORDER BY idx");
    select.Bind(1, run);
    std::vector<Game> games;
    while (select.Step()) {
        games.push_back({select.Int(0), select.Int(1), select.Int(2), select.Text(3)});
    }
    return games;
}

class SqliteStore : public Store {
  public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {
        Open(SQLITE_OPEN_CREATE);
    }
    ~SqliteStore() override {
        sqlite3_close(db_);
    }

    void IssueToken(const std::string& token, std::uint64_t seed, std::int64_t issuedMs,
                    std::int64_t expiresMs) override {
        const Guard guard(*this);
        Transaction transaction(db_);
        // Tokens a day past their expiry are of no more use to anybody.
        Statement purge(db_, "DELETE FROM tokens WHERE expires_ms < ?");
        purge.Bind(1, issuedMs - 86'400'000).Step();
        Statement insert(db_, "INSERT INTO tokens (token, seed, issued_ms, expires_ms) "
                              "VALUES (?, ?, ?, ?)");
        insert.Bind(1, token).Bind(2, SeedText(seed)).Bind(3, issuedMs).Bind(4, expiresMs).Step();
        transaction.Commit();
    }

    SubmitResult SubmitRun(const NewRun& run, const JudgeToken& judge) override {
        const Guard guard(*this);
        Transaction transaction(db_);
        Statement owner(db_, "SELECT key_hash FROM names WHERE name = ?");
        owner.Bind(1, run.name);
        if (owner.Step()) {
            if (owner.Text(0) != run.keyHash) {
                return {SubmitOutcome::NameTaken, 0, false};
            }
        } else {
            Statement claim(db_, "INSERT INTO names (name, key_hash, created_ms) VALUES (?, ?, ?)");
            claim.Bind(1, run.name).Bind(2, run.keyHash).Bind(3, run.uploadedMs).Step();
        }
        TokenState state;
        Statement token(db_,
                        "SELECT seed, issued_ms, expires_ms, used_ms FROM tokens WHERE token = ?");
        token.Bind(1, run.token);
        if (token.Step()) {
            state.known = true;
            ParseSeedText(token.Text(0), state.seed);
            state.issuedMs = token.Int(1);
            state.expiresMs = token.Int(2);
            state.used = !token.IsNull(3);
            Statement use(db_, "UPDATE tokens SET used_ms = ? WHERE token = ? AND used_ms IS NULL");
            use.Bind(1, run.uploadedMs).Bind(2, run.token).Step();
        }
        const std::string reason = judge(state);
        Statement insert(
            db_, "INSERT INTO runs (name, token, rules, replay, uploaded_ms, status, reason)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
        insert.Bind(1, run.name)
            .Bind(2, run.token)
            .Bind(3, run.rules)
            .Bind(4, run.replay)
            .Bind(5, run.uploadedMs)
            .Bind(6, std::string(reason.empty() ? "queued" : "rejected"))
            .Bind(7, reason);
        insert.Step();
        const std::int64_t id = insert.Int(0);
        insert.Step();
        transaction.Commit();
        return {SubmitOutcome::Stored, id, reason.empty()};
    }

    std::optional<ClaimedRun> ClaimRun(const std::string& rules, std::int64_t nowMs,
                                       std::int64_t claimUntilMs) override {
        const Guard guard(*this);
        Transaction transaction(db_);
        // The write lock is held from BEGIN, so no other process picks the same row meanwhile.
        Statement pick(db_, "SELECT id, replay, attempts FROM runs WHERE status = 'queued' AND "
                            "rules = ? AND (claim_until IS NULL OR claim_until < ?) "
                            "ORDER BY id LIMIT 1");
        pick.Bind(1, rules).Bind(2, nowMs);
        if (!pick.Step()) {
            return std::nullopt;
        }
        ClaimedRun claimed{pick.Int(0), NewClaimId(), pick.Text(1), int(pick.Int(2)) + 1};
        Statement hold(db_, "UPDATE runs SET claim = ?, claim_until = ?, attempts = ? "
                            "WHERE id = ?");
        hold.Bind(1, claimed.claim)
            .Bind(2, claimUntilMs)
            .Bind(3, claimed.attempts)
            .Bind(4, claimed.id)
            .Step();
        transaction.Commit();
        return claimed;
    }

    bool ExtendClaim(std::int64_t id, const std::string& claim,
                     std::int64_t claimUntilMs) override {
        const Guard guard(*this);
        Transaction transaction(db_);
        Statement extend(db_, "UPDATE runs SET claim_until = ? WHERE id = ? AND claim = ? AND "
                              "status = 'queued' RETURNING id");
        extend.Bind(1, claimUntilMs).Bind(2, id).Bind(3, claim);
        const bool held = extend.Step();
        if (held) {
            extend.Step();
        }
        transaction.Commit();
        return held;
    }

    bool FinishRun(std::int64_t id, const std::string& claim, bool verified,
                   const std::string& reason, const std::vector<Game>& games,
                   std::int64_t nowMs) override {
        const Guard guard(*this);
        Transaction transaction(db_);
        Statement finish(db_, "UPDATE runs SET status = ?, reason = ?, finished_ms = ?, "
                              "claim = NULL, claim_until = NULL "
                              "WHERE id = ? AND claim = ? AND status = 'queued' "
                              "RETURNING name, uploaded_ms");
        finish.Bind(1, std::string(verified ? "verified" : "rejected"))
            .Bind(2, reason)
            .Bind(3, nowMs)
            .Bind(4, id)
            .Bind(5, claim);
        if (!finish.Step()) {
            return false;
        }
        const std::string name = finish.Text(0);
        const std::int64_t uploadedMs = finish.Int(1);
        finish.Step();
        if (verified) {
            for (std::size_t i = 0; i < games.size(); ++i) {
                Statement insert(db_, "INSERT INTO games (run, idx, score, level, frame, ship) "
                                      "VALUES (?, ?, ?, ?, ?, ?)");
                insert.Bind(1, id)
                    .Bind(2, std::int64_t(i))
                    .Bind(3, games[i].score)
                    .Bind(4, games[i].level)
                    .Bind(5, games[i].frame)
                    .Bind(6, games[i].ship)
                    .Step();
            }
            const int best = BestGame(games);
            if (best >= 0) {
                const Game& game = games[std::size_t(best)];
                // A name's best changes only for a strictly higher score: the earlier stays.
                Statement upsert(
                    db_, "INSERT INTO best (name, score, level, frame, ship, date_ms, run) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                         "score = excluded.score, level = excluded.level, frame = excluded.frame,"
                         " ship = excluded.ship, date_ms = excluded.date_ms, run = excluded.run "
                         "WHERE excluded.score > best.score");
                upsert.Bind(1, name)
                    .Bind(2, game.score)
                    .Bind(3, game.level)
                    .Bind(4, game.frame)
                    .Bind(5, game.ship)
                    .Bind(6, uploadedMs)
                    .Bind(7, id)
                    .Step();
            }
        }
        transaction.Commit();
        return true;
    }

    std::optional<RunView> GetRun(std::int64_t id) override {
        const Guard guard(*this);
        Execute(db_, "BEGIN");
        struct End {
            sqlite3* db;
            ~End() {
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
        } end{db_};
        Statement run(db_, "SELECT status, reason, name FROM runs WHERE id = ?");
        run.Bind(1, id);
        if (!run.Step()) {
            return std::nullopt;
        }
        RunView view{run.Text(0), run.Text(1), ReadGames(db_, id), std::nullopt};
        Statement best(db_, "SELECT score, date_ms, run FROM best WHERE name = ? AND run = ?");
        best.Bind(1, run.Text(2)).Bind(2, id);
        if (best.Step()) {
            Statement above(db_, "SELECT count(*) FROM best WHERE score > ?1 OR (score = ?1 AND "
                                 "(date_ms < ?2 OR (date_ms = ?2 AND run < ?3)))");
            above.Bind(1, best.Int(0)).Bind(2, best.Int(1)).Bind(3, best.Int(2)).Step();
            view.rank = above.Int(0) + 1;
        }
        return view;
    }

    std::optional<std::string> GetReplay(std::int64_t id) override {
        const Guard guard(*this);
        Statement run(db_, "SELECT replay FROM runs WHERE id = ?");
        run.Bind(1, id);
        if (!run.Step()) {
            return std::nullopt;
        }
        return run.Text(0);
    }

    std::vector<ScoreRow> GetScores(std::int64_t limit, std::int64_t offset) override {
        const Guard guard(*this);
        Statement page(db_, "SELECT name, score, level, frame, ship, date_ms, run FROM best "
                            "ORDER BY score DESC, date_ms ASC, run ASC LIMIT ? OFFSET ?");
        page.Bind(1, limit).Bind(2, offset);
        std::vector<ScoreRow> rows;
        while (page.Step()) {
            rows.push_back({offset + std::int64_t(rows.size()) + 1,
                            page.Text(0),
                            {page.Int(1), page.Int(2), page.Int(3), page.Text(4)},
                            page.Int(5),
                            page.Int(6)});
        }
        return rows;
    }

    void WaitForRuns(int timeoutMs, int wakeFd) override {
        // SQLite tells no other process of a write: the service's own workers are woken
        // through wakeFd; others look again after the timeout.
        pollfd wake{wakeFd, POLLIN, 0};
        poll(&wake, wakeFd >= 0 ? 1 : 0, timeoutMs);
    }

  private:
    // Holds the connection's lock for one call, and opens the connection again first when the
    // last call lost the file. A file at the path that is no longer the one open (removed,
    // renamed, replaced) fails the call and is opened again at the next.
    class Guard {
      public:
        explicit Guard(SqliteStore& store) : store_(store), lock_(store.mutex_) {
            fileLost = false;
            int moved = 0;
            if (store_.db_ != nullptr && !store_.lost_ &&
                sqlite3_file_control(store_.db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
                    SQLITE_OK &&
                moved == 0) {
                return;
            }
            if (moved != 0) {
                store_.lost_ = true;
                throw StoreUnavailable("sqlite: " + store_.path_ + " was removed or replaced");
            }
            store_.Reopen();
        }
        ~Guard() {
            store_.lost_ = store_.lost_ || fileLost;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        SqliteStore& store_;
        std::lock_guard<std::mutex> lock_;
    };

    // A read-only file is not opened at all: SQLite would make its log and index files read-only
    // too, and they would keep the table read-only after the file is writable again.
    void Open(int flags) {
        if (faccessat(AT_FDCWD, path_.c_str(), F_OK, 0) == 0 &&
            faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
            throw StoreUnavailable("sqlite: " + path_ + " is read-only");
        }
        sqlite3* db = nullptr;
        const int code =
            sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | flags, nullptr);
        if (code != SQLITE_OK) {
            const std::string message =
                "sqlite: cannot open " + path_ + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close(db);
            Throw(code, message);
        }
        db_ = db;
        lost_ = false;
        // Several processes share the file: readers never wait for the writer, and a writer
        // waits a while for another before giving up with "busy". An accepted run is on the
        // disk before the client hears so: FULL syncs the log at each commit.
        sqlite3_busy_timeout(db_, 5000);
        try {
            Execute(db_, "PRAGMA journal_mode = WAL");
            Execute(db_, "PRAGMA synchronous = FULL");
            Migrate();
        } catch (...) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }

    // Never creates the file: one removed stays unavailable until it is back.
    void Reopen() {
        sqlite3_close(db_);
        db_ = nullptr;
        lost_ = true;
        if (faccessat(AT_FDCWD, path_.c_str(), F_OK, 0) != 0) {
            throw StoreUnavailable("sqlite: " + path_ + " is missing");
        }
        Open(0);
    }

    // Writes only when a migration is due.
    void Migrate() {
        if (SchemaVersion() == std::int64_t(Migrations.size())) {
            return;
        }
        Transaction transaction(db_);
        Execute(db_, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        for (auto next = std::size_t(SchemaVersion()); next < Migrations.size(); ++next) {
            Execute(db_, Migrations[next]);
            Statement done(db_, "INSERT INTO schema_version (version) VALUES (?)");
            done.Bind(1, std::int64_t(next + 1)).Step();
        }
        transaction.Commit();
    }

    // 0 before the first migration.
    std::int64_t SchemaVersion() {
        Statement exists(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                              "name = 'schema_version'");
        exists.Step();
        if (exists.Int(0) == 0) {
            return 0;
        }
        Statement current(db_, "SELECT max(version) FROM schema_version");
        current.Step();
        const std::int64_t version = current.IsNull(0) ? 0 : current.Int(0);
        if (version > std::int64_t(Migrations.size())) {
            throw std::runtime_error("the database's schema version " + std::to_string(version) +
                                     " is newer than this program's");
        }
        return version;
    }

    std::string path_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool lost_ = false; // open the connection again at the next call
};

} // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}
