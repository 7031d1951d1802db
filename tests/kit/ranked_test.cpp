// Ranked play's side of the network: the service's JSON, the token and seed starting a session, a
// run kept before it is sent and sent once, refusals and the network away, each told in the
// overlay's line. Against a scripted backend; with SCORES_URL (a scores service verifying with
// the game, on loopback) a run goes all the way to verified.
#include "kit/ranked.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A network whose answers the test gives, each to the request sent last.
struct Scripted {
    // Grows with each request, and its size after the push is the new request's id, so ids run 1,
    // 2, 3.
    std::vector<kit::NetRequest> sent;
    // Answers wait here until PollRanked takes them through the backend, oldest first.
    std::deque<kit::NetAnswer> answers;
};
// The backend's lambdas capture nothing, so their state has to live outside them. It outlasts each
// test, which is why SetUp clears it.
Scripted scripted;

const kit::NetBackend scriptedNet = {"scripted", [] { return true; }, [] {},
                                     [](const kit::NetRequest& request) {
                                         scripted.sent.push_back(request);
                                         return int(scripted.sent.size());
                                     },
                                     [](kit::NetAnswer& answer) {
                                         // No answer waiting is the normal case while a request is
                                         // under way, so it returns false and leaves the answer
                                         // untouched.
                                         if (scripted.answers.empty()) {
                                             return false;
                                         }
                                         answer = scripted.answers.front();
                                         scripted.answers.pop_front();
                                         return true;
                                     }};

// The id is the number of requests sent so far, so the request must go out before its answer is
// given: after StartRanked alone that is 1. The poll handles the answer at once, so on return its
// effects can be checked, including a further request it set off. Status 0 stands for no
// connection and carries an error text.
void Answer(int status, const std::string& body) {
    scripted.answers.push_back({int(scripted.sent.size()), status, body,
                                status == 0 ? "Could not connect to server" : ""});
    kit::PollRanked();
}

// Filled by the callback given to SetUpRanked, one seed for each session that play was told to
// start.
std::vector<std::uint64_t> sessionsStarted;

// A prefs folder of its own, removed after.
struct Folder {
    Folder() {
        // The process id keeps test programs running at the same time apart, and the serial number
        // keeps the folders within one program apart.
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("ranked-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(path);
    }
    ~Folder() {
        // The overload with an error code doesn't throw, which matters in a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path path;
};

// The seed must be the one the session was given, so that the replay belongs to the token it is
// sent with.
kit::Replay GameOverReplay(std::uint64_t seed) {
    kit::Replay replay;
    replay.version = 2;
    replay.seed = seed;
    replay.rules = "1";
    replay.runs = {{1, 1 << 5}, {6000, 1 << 4}}; // X starts, then fire until the ship is lost
    return replay;
}

// A missing file reads as an empty string, so compare with content that is known not to be empty.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Ranked : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before Start, because starting may itself send a run kept from earlier.
        scripted = {};
        sessionsStarted.clear();
        Start();
    }
    void TearDown() override {
        // Ends ranked play while its folder still exists; the member folder is removed only after
        // TearDown.
        kit::EndRanked();
    }
    // Apart from SetUp so that a test can call it again after EndRanked and play the next start on
    // the same folder. The URL ends in a slash on purpose: the requests must still come out with a
    // single one, as in ":8080/v1/sessions".
    void Start() {
        kit::SetUpRanked({&scriptedNet, "http://127.0.0.1:8080/", "Ada", folder.path,
                          [](std::uint64_t seed) { sessionsStarted.push_back(seed); }});
    }
    // A ranked session started and its game over sent: the run's file.
    fs::path PlayOneRankedGame() {
        // The order matters: the first request asks for a session, its answer brings token t1 and
        // seed 42, and only then does a game over have a token to be sent with. The kept file is
        // named after the token.
        kit::StartRanked();
        Answer(201, R"({"token":"t1","seed":"42","issued":"2026-12-15T01:00:00Z"})");
        kit::RankedGameOver(GameOverReplay(42));
        return folder.path / "unsent" / "t1.json";
    }
    std::size_t RunsSent() const {
        std::size_t runs = 0;
        for (const kit::NetRequest& request : scripted.sent) {
            // Matches the end of the URL, so asking for a verdict at /v1/runs/7 is not counted as
            // sending a run.
            runs += request.url.ends_with("/v1/runs") ? 1 : 0;
        }
        return runs;
    }
    Folder folder;
};

TEST(RankedJson, ReadsTheFieldsTheServiceSends) {
    // Strings come back unescaped, numbers and null as their plain text. The name must be a key of
    // the outer object: one inside a nested object, or a value that happens to read "token", is
    // passed over. A missing field and text that isn't JSON both give an empty string. The seed,
    // 2^64 - 1, shows that all 64 bits survive as text.
    const struct {
        const char* object;
        const char* name;
        const char* value;
    } cases[] = {
        {R"({"token":"ab12","seed":"18446744073709551615"})", "seed", "18446744073709551615"},
        {R"({ "status" : "verified", "rank" : 3 })", "rank", "3"},
        {R"({"status":"queued","rank":null})", "rank", "null"},
        {R"({"games":[{"score":9,"rank":1}],"rank":7})", "rank", "7"},
        {R"({"inner":{"token":"no"},"token":"yes"})", "token", "yes"},
        {R"({"reason":"token","token":"real"})", "token", "real"},
        {R"({"reason":"a \"quoted\" \\ line\nnext"})", "reason", "a \"quoted\" \\ line\nnext"},
        {R"({"id":"12"})", "token", ""},
        {"not json", "token", ""},
        {"", "token", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(kit::JsonField(test.object, test.name), test.value) << test.object;
    }
    // The space after \x01 ends the escape; without it the "e" of "end" would be read as another
    // hex digit.
    const std::string awkward = "say \"hi\"\\\n\t\x01 end";
    EXPECT_EQ(kit::JsonString(awkward), R"("say \"hi\"\\\n\u0009\u0001 end")");
    // What JsonString writes, JsonField must read back unchanged.
    EXPECT_EQ(kit::JsonField("{\"x\":" + kit::JsonString("a\"b\\c\nd") + "}", "x"), "a\"b\\c\nd");
}

TEST(RankedJson, NamesAreWhatTheServiceTakes) {
    // Outer blanks go, characters outside ASCII are dropped, and the rest is cut to 16 characters.
    // A name with nothing left becomes "player-" and the first six characters of the key, so
    // 0123abcdef gives player-0123ab.
    const struct {
        const char* given;
        const char* sent;
    } cases[] = {
        {"Ada", "Ada"},
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"a name far longer than sixteen", "a name far longe"},
        {"Zoë", "Zo"},
        {"", "player-0123ab"},
        {"\t\n", "player-0123ab"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(kit::RankedName(test.given, "0123abcdef"), test.sent) << test.given;
    }
}

TEST_F(Ranked, ATokensSeedStartsTheSessionAndItsGameOverIsSentThenVerified) {
    EXPECT_TRUE(kit::RankedAvailable());
    const fs::path run = PlayOneRankedGame();
    EXPECT_EQ(sessionsStarted, std::vector<std::uint64_t>{42});
    ASSERT_EQ(scripted.sent.size(), 2u);
    EXPECT_EQ(scripted.sent[0].method, "POST");
    EXPECT_EQ(scripted.sent[0].url, "http://127.0.0.1:8080/v1/sessions");
    const kit::NetRequest& sent = scripted.sent[1];
    EXPECT_EQ(sent.url, "http://127.0.0.1:8080/v1/runs");
    // Sending a run again blindly could hand it in twice, so the backend must not treat it as
    // repeatable.
    EXPECT_FALSE(sent.idempotent);
    // Kept until the service has it.
    EXPECT_EQ(Read(run), sent.body);
    EXPECT_EQ(kit::JsonField(sent.body, "token"), "t1");
    EXPECT_EQ(kit::JsonField(sent.body, "name"), "Ada");
    // The key file is one byte longer than the 32-character key, so the last byte is cut off
    // before comparing.
    EXPECT_EQ(kit::JsonField(sent.body, "key"), Read(folder.path / "ranked-key.txt").substr(0, 32));
    EXPECT_EQ(kit::JsonField(sent.body, "replay"), kit::FormatReplay(GameOverReplay(42)));

    Answer(202, R"({"id":"7"})");
    // The 202 is the point where the service has the run, so the kept copy goes then, before any
    // verdict.
    EXPECT_FALSE(fs::exists(run));
    EXPECT_EQ(kit::RankedLine(), "Ranked run 7 sent: queued for verification");
    ASSERT_EQ(scripted.sent.size(), 3u) << "the verdict is asked for at once";
    EXPECT_EQ(scripted.sent[2].url, "http://127.0.0.1:8080/v1/runs/7");
    EXPECT_TRUE(scripted.sent[2].idempotent);
    Answer(200, R"({"status":"verified","reason":null,"games":[],"rank":3})");
    EXPECT_EQ(kit::RankedLine(), "Ranked run 7 verified: rank 3");

    // The token is spent: the next game over of the session is not sent.
    kit::RankedGameOver(GameOverReplay(42));
    EXPECT_EQ(RunsSent(), 1u);
}

TEST_F(Ranked, ARejectionIsToldWithItsReason) {
    PlayOneRankedGame();
    Answer(202, R"({"id":"8"})");
    // The verdict answers the request that the 202 set off by itself, which is why two answers in
    // a row work here.
    Answer(200, R"({"status":"rejected","reason":"token expired","games":[],"rank":null})");
    EXPECT_EQ(kit::RankedLine(), "Ranked run 8 rejected: token expired");
}

TEST_F(Ranked, OfflinePlayGoesOnUnranked) {
    kit::StartRanked();
    Answer(0, "");
    EXPECT_TRUE(sessionsStarted.empty());
    EXPECT_EQ(kit::RankedLine(), "Offline: playing unranked (Could not connect to server)");
    // With no token there is nothing to send this game under, so it is neither sent nor kept.
    kit::RankedGameOver(GameOverReplay(1));
    EXPECT_EQ(RunsSent(), 0u);
    EXPECT_FALSE(fs::exists(folder.path / "unsent"));
}

TEST_F(Ranked, ARunNotSentIsKeptAndSentOnceAtTheNextStart) {
    const fs::path run = PlayOneRankedGame();
    const std::string body = Read(run);
    // Without a reply the run may not have arrived, so its file must stay.
    Answer(0, "");
    EXPECT_TRUE(fs::exists(run));
    EXPECT_EQ(kit::RankedLine(),
              "The ranked run could not be sent: kept, and sent at the next start");

    // Ending, clearing the script and starting again on the same folder acts as a new launch: only
    // the files carry over.
    kit::EndRanked();
    scripted = {};
    Start();
    // The kept run is the only request; no session is asked for until ranked play is chosen.
    ASSERT_EQ(scripted.sent.size(), 1u);
    EXPECT_EQ(scripted.sent[0].body, body);
    Answer(202, R"({"id":"9"})");
    EXPECT_FALSE(fs::exists(run));
    kit::EndRanked();
    scripted = {};
    Start();
    EXPECT_EQ(RunsSent(), 0u) << "sent once";
}

TEST_F(Ranked, ARefusalForGoodDropsTheRunAndSaysWhy) {
    const fs::path run = PlayOneRankedGame();
    // Unlike a failed connection, a 409 is the service's decision, so the file is removed and the
    // next start won't send it again.
    Answer(409, R"({"error":"this name belongs to another key"})");
    EXPECT_FALSE(fs::exists(run));
    EXPECT_EQ(kit::RankedLine(),
              "The scores server refused the ranked run: this name belongs to another key");
}

TEST_F(Ranked, TheKeyIsMadeOnceAndKept) {
    const std::string key = Read(folder.path / "ranked-key.txt");
    // 32 characters of key and one byte after them.
    EXPECT_EQ(key.size(), 33u);
    kit::EndRanked();
    Start();
    EXPECT_EQ(Read(folder.path / "ranked-key.txt"), key);
}

TEST(RankedOff, WithoutAServerTheTitleOffersNoRankedPlay) {
    // Set up by hand instead of through the fixture, which always gives a server URL.
    Folder folder;
    kit::SetUpRanked({&scriptedNet, "", "Ada", folder.path, [](std::uint64_t) {}});
    EXPECT_FALSE(kit::RankedAvailable());
    kit::StartRanked();
    EXPECT_EQ(kit::RankedLine(),
              "Ranked play needs a scores server: scores_server = URL in settings.txt");
    kit::EndRanked();
}

// The whole way through the real service and the system's network: server/tests/with_service.py
// starts one that verifies with the game.
TEST(RankedService, ARankedGameIsVerifiedAndRanked) {
    const char* service = std::getenv("SCORES_URL");
    if (service == nullptr) {
        GTEST_SKIP() << "SCORES_URL is not set";
    }
    const kit::NetBackend& net = kit::SystemNet();
    ASSERT_TRUE(net.start());
    Folder folder;
    sessionsStarted.clear();
    kit::SetUpRanked({&net, service, "Ranked test", folder.path,
                      [](std::uint64_t seed) { sessionsStarted.push_back(seed); }});
    kit::StartRanked();
    // Leaves time for the service to replay the game; past the deadline the check after the loop
    // fails with the last line shown.
    const auto ends = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    bool sent = false;
    // Runs until the line tells a verdict. "queued for verification" does not contain " verified",
    // so waiting in the queue doesn't end the loop early.
    while (std::chrono::steady_clock::now() < ends &&
           kit::RankedLine().find(" verified") == std::string::npos &&
           kit::RankedLine().find("rejected") == std::string::npos) {
        kit::PollRanked();
        // The seed arrives during some poll, so the game over waits for it, and the flag keeps it
        // from being handed in again on each later turn.
        if (!sent && !sessionsStarted.empty()) {
            kit::RankedGameOver(GameOverReplay(sessionsStarted[0]));
            sent = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(kit::RankedLine().find(" verified: rank "), std::string::npos) << kit::RankedLine();
    // Ranked play ends before the network it sends through is stopped.
    kit::EndRanked();
    net.stop();
}

} // namespace
