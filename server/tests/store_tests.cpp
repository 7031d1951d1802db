// store_tests.cpp: the storage interface, run against the backend named on the command line:
//   scores_store_tests sqlite | postgresql    (postgresql reads SCORES_PG_URL, a cluster's URL)
#include "store/store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Exercises the storage interface against whichever backend main puts in this string, so the tests
// hold for SQLite and PostgreSQL alike. A typical test builds a Fresh database, opens a store on
// its url, and walks runs through issuing a token, submitting, claiming and finishing, then reads
// the outcome back. Time is passed in as plain millisecond numbers, so expiry is tested without
// waiting. Fresh is declared before the store in each test that uses both, so the store closes
// before its database is removed.
std::string backend;

// A database of its own for each test: a new SQLite file, or a new PostgreSQL database.
class Fresh {
  public:
    Fresh() {
        // The process id keeps parallel test processes apart, and the counter keeps apart the
        // databases made within one process.
        static int serial = 0;
        const std::string unique = std::to_string(getpid()) + "_" + std::to_string(++serial);
        if (backend == "sqlite") {
            path_ = std::filesystem::temp_directory_path() / ("scores_store_" + unique + ".db");
            url = "sqlite:" + path_.string();
            return;
        }
        const char* base = std::getenv("SCORES_PG_URL");
        if (base == nullptr) {
            throw std::runtime_error("SCORES_PG_URL is not set");
        }
        base_ = base;
        database_ = "store_" + unique;
        // The name goes into the SQL unquoted, which works because it holds only lower-case
        // letters, digits and underscores.
        Admin("CREATE DATABASE " + database_);
        // The base URL is postgresql://user@/postgres?host=DIR: swap the database's name.
        url = base_;
        url.replace(url.find("/postgres?"), 10, "/" + database_ + "?");
    }
    ~Fresh() {
        // Only the SQLite branch of the constructor sets path_, so an empty path means PostgreSQL.
        if (!path_.empty()) {
            // SQLite in write-ahead mode keeps "-wal" and "-shm" files beside the database.
            // Removing a file that does not exist is no error, so the list may name more than
            // there is.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(path_.string() + suffix);
            }
        } else {
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            Admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        }
    }
    std::string url;

  private:
    // Runs one statement on a short-lived connection to the base URL's own database, since
    // PostgreSQL cannot drop the database a session is connected to. A failed connection needs no
    // separate test: PQexec then gives a null result, whose status is an error, and the
    // connection's message is thrown.
    void Admin(const std::string& sql) {
        PGconn* connection = PQconnectdb(base_.c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        // Copied into a string because the message belongs to the connection and is gone after
        // PQfinish.
        const std::string error = PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        if (!ok) {
            throw std::runtime_error(error);
        }
    }
    std::filesystem::path path_;
    std::string base_;
    std::string database_;
};

// Every run carries the same replay text and rules "1", so a test can compare a stored replay with
// MakeRun("", "", "").replay and must claim with "1". The default upload time of 2000 lies between
// the 1000 and 5000 used as issue and expiry times in the token test.
NewRun MakeRun(const std::string& token, const std::string& name, const std::string& key,
               std::int64_t uploadedMs = 2000) {
    return {token, name, key, "ZORBATHEX-REPLAY 2\nseed 5\nrules 1\n1 -\n", "1", uploadedMs};
}

// An empty string from a judge accepts the run; other text rejects it and becomes the stored
// reason. This one accepts whatever the token's state.
const JudgeToken Accept = [](const TokenState&) { return std::string(); };

TEST(Store, TokenIsSeenOnceThenUsedAndNamesStayWithTheirFirstKey) {
    Fresh db;
    auto store = OpenStore(db.url);
    // The seed is 2^64 - 1, the largest unsigned value, which does not fit a signed 64-bit
    // integer.
    store->IssueToken("t1", 18446744073709551615ull, 1000, 5000);
    std::vector<TokenState> seen;
    // Keeps each state the store hands over, so the test can check both what the judge saw and how
    // often it was called.
    const JudgeToken record = [&](const TokenState& state) {
        seen.push_back(state);
        return std::string(state.known && !state.used ? "" : "bad token");
    };
    const SubmitResult first = store->SubmitRun(MakeRun("t1", "Ada", "k1"), record);
    const SubmitResult again = store->SubmitRun(MakeRun("t1", "Ada", "k1"), record);
    const SubmitResult unknown = store->SubmitRun(MakeRun("nope", "Ada", "k1"), record);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].known && !seen[0].used);
    EXPECT_EQ(seen[0].seed, 18446744073709551615ull) << "the whole unsigned range survives";
    EXPECT_EQ(seen[0].issuedMs, 1000);
    EXPECT_EQ(seen[0].expiresMs, 5000);
    EXPECT_TRUE(seen[1].known && seen[1].used);
    EXPECT_FALSE(seen[2].known);
    EXPECT_TRUE(first.queued);
    EXPECT_FALSE(again.queued);
    // A rejected run is stored as well, under an id of its own, and leaves the first run queued.
    EXPECT_NE(first.id, again.id);
    EXPECT_EQ(store->GetRun(again.id)->status, "rejected");
    EXPECT_EQ(store->GetRun(again.id)->reason, "bad token");
    EXPECT_EQ(store->GetRun(first.id)->status, "queued");
    EXPECT_FALSE(unknown.queued);

    // Another key asking for the name stores nothing and leaves its token unused.
    store->IssueToken("t2", 7, 1000, 5000);
    const SubmitResult stolen = store->SubmitRun(MakeRun("t2", "Ada", "k2"), record);
    EXPECT_EQ(stolen.outcome, SubmitOutcome::NameTaken);
    EXPECT_EQ(seen.size(), 3u) << "the token is not even looked at";
    const SubmitResult own = store->SubmitRun(MakeRun("t2", "Eve", "k2"), record);
    EXPECT_EQ(own.outcome, SubmitOutcome::Stored);
    EXPECT_TRUE(own.queued) << "t2 was still unused";
    EXPECT_EQ(store->GetReplay(own.id), MakeRun("", "", "").replay);
    EXPECT_FALSE(store->GetRun(own.id + 100).has_value());
    EXPECT_FALSE(store->GetReplay(own.id + 100).has_value());
}

TEST(Store, ClaimsGoOldestFirstExpireAndOnlyTheHolderFinishes) {
    Fresh db;
    auto store = OpenStore(db.url);
    std::vector<std::int64_t> ids;
    for (const char* token : {"a", "b"}) {
        store->IssueToken(token, 1, 0, 100000);
        ids.push_back(store->SubmitRun(MakeRun(token, "Ada", "k"), Accept).id);
    }
    // The arguments are the rules, the current time and the time until which the claim is held.
    EXPECT_FALSE(store->ClaimRun("2", 100, 200).has_value()) << "no run of rules 2";
    const auto first = store->ClaimRun("1", 100, 200);
    const auto second = store->ClaimRun("1", 100, 200);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, ids[0]);
    EXPECT_EQ(second->id, ids[1]);
    EXPECT_EQ(first->attempts, 1);
    EXPECT_FALSE(store->ClaimRun("1", 150, 250).has_value()) << "both held until 200";
    EXPECT_TRUE(store->ExtendClaim(second->id, second->claim, 400));
    EXPECT_FALSE(store->ExtendClaim(second->id, "not-the-claim", 500));

    // The first claim times out; another worker takes the run over.
    const auto retaken = store->ClaimRun("1", 201, 300);
    ASSERT_TRUE(retaken);
    EXPECT_EQ(retaken->id, ids[0]);
    EXPECT_EQ(retaken->attempts, 2);
    EXPECT_EQ(retaken->replay, MakeRun("", "", "").replay);
    const std::vector<Game> games = {{120, 2, 900, "speed"}, {300, 3, 2000, "power"}};
    // The retaken claim also ends at exactly 300, so this checks that a claim is still held at its
    // end time.
    EXPECT_FALSE(store->ClaimRun("1", 300, 400).has_value()) << "the second was extended";
    EXPECT_FALSE(store->ExtendClaim(ids[0], first->claim, 500)) << "lost claims stay lost";
    EXPECT_FALSE(store->FinishRun(ids[0], first->claim, true, "", games, 210))
        << "the first worker lost its claim";
    EXPECT_EQ(store->GetRun(ids[0])->status, "queued");
    EXPECT_TRUE(store->GetRun(ids[0])->games.empty()) << "nothing half-written";
    EXPECT_TRUE(store->FinishRun(ids[0], retaken->claim, true, "", games, 220));
    EXPECT_FALSE(store->FinishRun(ids[0], retaken->claim, true, "", games, 230)) << "finished once";
    EXPECT_TRUE(store->FinishRun(ids[1], second->claim, false, "malformed", {}, 230));

    const RunView verified = *store->GetRun(ids[0]);
    EXPECT_EQ(verified.status, "verified");
    ASSERT_EQ(verified.games.size(), 2u);
    EXPECT_EQ(verified.games[1].score, 300);
    EXPECT_EQ(verified.games[1].ship, "power");
    // The only verified run, so it leads the table; the rejected one gets no rank.
    EXPECT_EQ(verified.rank, 1);
    const RunView rejected = *store->GetRun(ids[1]);
    EXPECT_EQ(rejected.status, "rejected");
    EXPECT_EQ(rejected.reason, "malformed");
    EXPECT_FALSE(rejected.rank.has_value());
    EXPECT_FALSE(store->ClaimRun("1", 1000, 2000).has_value()) << "finished runs stay finished";
}

TEST(Store, TheTableHoldsEachNamesBestInRankOrder) {
    Fresh db;
    auto store = OpenStore(db.url);
    // name, score, upload time: Cy ties Bo's score later, so ranks after; Ada's second run
    // scores less and leaves her best alone.
    const std::tuple<const char*, std::int64_t, std::int64_t> runs[] = {{"Ada", 500, 1000},
                                                                        {"Bo", 700, 2000},
                                                                        {"Cy", 700, 3000},
                                                                        {"Ada", 400, 4000},
                                                                        {"Di", 0, 5000}};
    std::vector<std::int64_t> ids;
    int serial = 0;
    for (const auto& [name, score, when] : runs) {
        const std::string token = "t" + std::to_string(++serial);
        store->IssueToken(token, 1, 0, 100000);
        // The name doubles as the key, so Ada's second run comes from the key that already holds
        // her name.
        ids.push_back(store->SubmitRun(MakeRun(token, name, name, when), Accept).id);
        // Each run is finished before the next is submitted, so the claim can only return the run
        // just stored.
        const auto claim = store->ClaimRun("1", when, when + 1000);
        ASSERT_TRUE(claim);
        ASSERT_TRUE(
            store->FinishRun(claim->id, claim->claim, true, "", {{score, 1, 100, "speed"}}, when));
    }
    const std::vector<ScoreRow> table = store->GetScores(10, 0);
    ASSERT_EQ(table.size(), 4u);
    const std::tuple<const char*, std::int64_t, std::int64_t> expected[] = {
        {"Bo", 700, ids[1]}, {"Cy", 700, ids[2]}, {"Ada", 500, ids[0]}, {"Di", 0, ids[4]}};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [name, score, run] = expected[i];
        EXPECT_EQ(table[i].rank, std::int64_t(i) + 1);
        EXPECT_EQ(table[i].name, name);
        EXPECT_EQ(table[i].game.score, score);
        EXPECT_EQ(table[i].run, run);
    }
    // The date belongs to Ada's best run, not to her later one at 4000.
    EXPECT_EQ(table[2].dateMs, 1000);
    // Two rows after skipping one: Cy, then Ada. Ranks count from the top of the whole table, so
    // the page starts at 2.
    const std::vector<ScoreRow> page = store->GetScores(2, 1);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].rank, 2);
    EXPECT_EQ(page[0].name, "Cy");
    EXPECT_TRUE(store->GetScores(10, 4).empty());
    EXPECT_EQ(store->GetRun(ids[2])->rank, 2);
    EXPECT_EQ(store->GetRun(ids[0])->rank, 3);
    EXPECT_FALSE(store->GetRun(ids[3])->rank.has_value()) << "not Ada's best";
}

TEST(Store, TwoConnectionsNeverClaimOneRunTwice) {
    Fresh db;
    constexpr int Runs = 120;
    {
        auto store = OpenStore(db.url);
        for (int i = 0; i < Runs; ++i) {
            const std::string token = "t" + std::to_string(i);
            store->IssueToken(token, 1, 0, 100000);
            store->SubmitRun(MakeRun(token, "Ada", "k"), Accept);
        }
    }
    std::array<std::vector<std::int64_t>, 2> claimed;
    std::array<std::thread, 2> workers;
    for (std::size_t w = 0; w < workers.size(); ++w) {
        // The index w is copied because the loop variable changes while the thread runs. Each
        // worker opens its own store and appends only to its own list, so the lists need no lock
        // before the joins.
        workers[w] = std::thread([&, w] {
            auto store = OpenStore(db.url);
            // The clock stays at 10 and claims last until 1,000,000, so none expires and an id
            // seen twice can only be a double claim.
            while (auto claim = store->ClaimRun("1", 10, 1'000'000)) {
                claimed[w].push_back(claim->id);
                store->FinishRun(claim->id, claim->claim, false, "test", {}, 10);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::set<std::int64_t> all(claimed[0].begin(), claimed[0].end());
    all.insert(claimed[1].begin(), claimed[1].end());
    // Both checks are needed: with one run claimed twice and another missed, the sizes still add
    // up to 120 but the set holds 119.
    EXPECT_EQ(claimed[0].size() + claimed[1].size(), std::size_t(Runs));
    EXPECT_EQ(all.size(), std::size_t(Runs));
}

TEST(Store, ReopeningKeepsTheDataAndTheSchema) {
    Fresh db;
    std::int64_t id = 0;
    {
        auto store = OpenStore(db.url);
        store->IssueToken("t", 1, 0, 100000);
        id = store->SubmitRun(MakeRun("t", "Ada", "k"), Accept).id;
    }
    auto store = OpenStore(db.url);
    EXPECT_EQ(store->GetRun(id)->status, "queued");
}

TEST(Store, BadAddressesFailWithOneLine) {
    const char* urls[] = {"mysql://x", "sqlite:", "sqlite:/nonexistent-dir/x/y.db",
                          "postgresql://nobody@/none?host=/nonexistent-dir&connect_timeout=2"};
    for (const char* url : urls) {
        try {
            // An exception of another type is not caught here, and GoogleTest reports it as a
            // failure.
            OpenStore(url);
            ADD_FAILURE() << url << " opened";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_FALSE(message.empty()) << url;
            EXPECT_EQ(message.find('\n'), std::string::npos) << url << ": " << message;
        }
    }
}

TEST(Store, BestGameIsTheFirstHighest) {
    // The result is an index, with -1 for no games. Scores 5, 9, 9, 2 give 1, the earlier of the
    // two nines.
    EXPECT_EQ(BestGame({}), -1);
    EXPECT_EQ(BestGame({{5, 1, 1, "a"}, {9, 1, 1, "a"}, {9, 1, 1, "a"}, {2, 1, 1, "a"}}), 1);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so only the backend's name
    // should remain.
    if (argc != 2 || (std::string(argv[1]) != "sqlite" && std::string(argv[1]) != "postgresql")) {
        std::fprintf(stderr, "usage: scores_store_tests sqlite|postgresql\n");
        return 2;
    }
    backend = argv[1];
    return RUN_ALL_TESTS();
}
