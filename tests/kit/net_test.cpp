// The network backends: the null one answers "no network" in order; libcurl's, against a scripted
// server on loopback, answers without ever holding the caller up, retries what it safely may
// with back-off, gives up on a stalled service after its timeout, and stops at once. With
// SCORES_URL set (a zorbathex-scores on loopback), it also talks to the real service.
#include "kit/net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One loopback HTTP server in a thread: each connection gets the next reply of its script (the
// last one repeats) and is closed. A silent reply reads the request and never answers.
class ScriptedServer {
  public:
    // Serve looks at silent before status, so a silent reply's status is never used. Otherwise
    // status 0 sends nothing and closes, and any other status sends a head and the body.
    struct Reply {
        int status; // 0: hang up without a word once the request is read
        std::string body;
        bool silent; // read the request and never answer
    };

    // Port 0 lets the system choose a free port, and getsockname reads back which one, so servers
    // running side by side don't collide. The script must hold at least one reply, since Serve
    // indexes up to script_.size() - 1. Listening begins before the constructor returns, so a
    // client may connect at once and wait in the backlog.
    explicit ScriptedServer(std::vector<Reply> script) : script_(std::move(script)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            pipe(stop_) != 0) {
            throw std::runtime_error("no loopback socket");
        }
        port_ = ntohs(address.sin_port);
        // The thread starts last because Serve uses the listener, the stop pipe and the script
        // from its first turn.
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer() {
        // The byte makes stop_[0] readable, which wakes the endless poll in Serve.
        [[maybe_unused]] const ssize_t ignored = write(stop_[1], "x", 1);
        // The join has to come before the closes. Until the thread ends it may still poll these
        // descriptors, and it appends to silent_ without a lock.
        thread_.join();
        for (const int fd : {listener_, stop_[0], stop_[1]}) {
            close(fd);
        }
        for (const int fd : silent_) {
            close(fd);
        }
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy made under the lock, because the server thread may append while the test is
    // still reading.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t RequestCount() {
        return Requests().size();
    }

  private:
    // Serves one connection at a time, so the order in requests_ is the order of acceptance and a
    // request's index there picks its reply. A byte on the stop pipe is the only way out of the
    // loop.
    void Serve() {
        while (true) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(fds, 2, -1);
            // The stop pipe is looked at before the listener, so a stop wins even when a
            // connection is waiting too.
            if (fds[1].revents != 0) {
                return;
            }
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            const std::string request = ReadRequest(connection);
            std::size_t number = 0;
            {
                // The request is recorded before the reply goes out, so a test that already holds
                // its answer also finds the request counted. The number is taken before the push,
                // which makes the first request 0.
                std::lock_guard lock(mutex_);
                number = requests_.size();
                requests_.push_back(request);
            }
            // With three replies, requests 0, 1, 2 and 3 get replies 0, 1, 2 and 2. A script of
            // one 503 therefore answers 503 to every try.
            const Reply& reply = script_[std::min(number, script_.size() - 1)];
            if (reply.silent) {
                // The connection stays open until the destructor closes it. Closing it here would
                // show the client a hang-up instead of a stall.
                silent_.push_back(connection);
                continue;
            }
            if (reply.status != 0) {
                const std::string answer =
                    "HTTP/1.1 " + std::to_string(reply.status) +
                    " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                    "\r\nConnection: close\r\n\r\n" + reply.body;
                // MSG_NOSIGNAL turns a write to a client that has already gone into an error
                // return. Without it SIGPIPE would end the whole test program.
                [[maybe_unused]] const ssize_t sent =
                    send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            close(connection);
        }
    }

    // The head and, by its Content-Length, the body.
    static std::string ReadRequest(int connection) {
        std::string data;
        char buffer[4096];
        // npos stands for "length not known yet": the loop reads on until the head is complete and
        // then gets its real limit.
        std::size_t wanted = std::string::npos;
        while (data.size() < wanted) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            // Zero means the client closed and a negative value is an error. Either way, whatever
            // has arrived so far is returned.
            if (got <= 0) {
                break;
            }
            data.append(buffer, std::size_t(got));
            const std::size_t headEnd = data.find("\r\n\r\n");
            if (wanted == std::string::npos && headEnd != std::string::npos) {
                // The number begins 16 characters on, the length of "Content-Length: ". A missing
                // field gives npos, which is not below headEnd, so a GET counts as having no body,
                // and a match inside the body is ignored likewise. With the head ending at 100 and
                // a length of 14, wanted becomes 100 + 4 + 14 = 118.
                const std::size_t field = data.find("Content-Length: ");
                const std::size_t length =
                    field < headEnd ? std::size_t(std::atol(data.c_str() + field + 16)) : 0;
                wanted = headEnd + 4 + length;
            }
        }
        return data;
    }

    // Not changed after construction, so the server thread reads it without the lock.
    std::vector<Reply> script_;
    int listener_ = -1;
    // Serve polls the read end, [0]; the destructor writes to [1].
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    // Guards requests_ alone, the one member that both threads use while the server runs.
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> silent_;
};

using Reply = ScriptedServer::Reply;
Reply Answer(int status, const std::string& body = "") {
    return {status, body, false};
}
// HangUp and Silent both have status 0; only the flag tells a closed connection from one left
// open.
const Reply HangUp = {0, "", false};
const Reply Silent = {0, "", true};

// The answer to request id, taken as the main loop would between Frames.
kit::NetAnswer AnswerTo(const kit::NetBackend& net, int id) {
    // The deadline makes a lost answer a test failure instead of a hang, and the steady clock is
    // not moved by changes to the system time.
    const auto ends = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    kit::NetAnswer answer;
    while (std::chrono::steady_clock::now() < ends) {
        if (net.take(answer)) {
            // Expects a single request in flight: an answer to any other id is a failure, not
            // something to skip.
            EXPECT_EQ(answer.id, id);
            return answer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no answer to request " << id;
    return answer;
}

// The 10 ms back-off keeps the retrying tests short. The method and idempotent stay at
// NetRequest's defaults, which Post overrides.
kit::NetRequest Get(const std::string& url, int tries = 3) {
    kit::NetRequest request;
    request.url = url;
    request.tries = tries;
    request.backoffMs = 10;
    return request;
}

kit::NetRequest Post(const std::string& url, const std::string& body, int tries = 3) {
    kit::NetRequest request = Get(url, tries);
    request.method = "POST";
    request.body = body;
    // Tells the backend that a repeat could take effect twice, which limits when it may send
    // again.
    request.idempotent = false;
    return request;
}

class CurlNet : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(net.start());
    }
    void TearDown() override {
        net.stop();
    }
    // SystemNet's backend is reached by reference and started and stopped around each test, so a
    // test that stops it has to start it again before TearDown.
    const kit::NetBackend& net = kit::SystemNet();
};

TEST(NullNet, AnswersEveryRequestInOrderWithNoNetwork) {
    const kit::NetBackend& net = kit::nullNet;
    ASSERT_TRUE(net.start());
    const int first = net.send(Get("http://127.0.0.1:1/v1/scores"));
    const int second = net.send(Post("http://127.0.0.1:1/v1/runs", "{}"));
    EXPECT_LT(first, second);
    for (const int id : {first, second}) {
        kit::NetAnswer answer;
        ASSERT_TRUE(net.take(answer));
        EXPECT_EQ(answer.id, id);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.error, "no network in this run");
    }
    // Two requests give exactly two answers; a further take reports that nothing is left.
    kit::NetAnswer none;
    EXPECT_FALSE(net.take(none));
    net.stop();
}

TEST_F(CurlNet, RetriesWhatItSafelyMayAndNothingElse) {
    // Here status is the final one the caller sees, and requests is how many attempts reached the
    // server.
    struct Case {
        const char* what;
        bool post;
        int tries;
        std::vector<Reply> script;
        int status;
        std::size_t requests;
    };
    // A 503 or 429 means the request was turned away, so even a POST goes again. After a hang-up
    // or a 500 the service may already have acted on it, so only a GET is repeated. A 404 is final
    // for either.
    const Case cases[] = {
        {"an answer at once", false, 3, {Answer(200, "table")}, 200, 1},
        {"a GET after two 503s",
         false,
         3,
         {Answer(503), Answer(503), Answer(200, "table")},
         200,
         3},
        {"a POST after a 503", true, 3, {Answer(503), Answer(202, "id")}, 202, 2},
        {"a POST after a 429", true, 3, {Answer(429), Answer(202, "id")}, 202, 2},
        {"a GET after a hang-up", false, 3, {HangUp, HangUp, Answer(200, "table")}, 200, 3},
        {"a POST the service may have taken: once", true, 3, {HangUp, Answer(202)}, 0, 1},
        {"a POST's 500: once", true, 3, {Answer(500), Answer(202)}, 500, 1},
        {"a GET's 500: again", false, 3, {Answer(500), Answer(200)}, 200, 2},
        {"the tries run out", false, 2, {Answer(503)}, 503, 2},
        {"a 404 is an answer", false, 3, {Answer(404), Answer(200)}, 404, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScriptedServer server(test.script);
        const std::string url = server.Url("/v1/runs");
        const int id =
            net.send(test.post ? Post(url, R"({"name":"Ada"})", test.tries) : Get(url, test.tries));
        const kit::NetAnswer answer = AnswerTo(net, id);
        EXPECT_EQ(answer.status, test.status);
        EXPECT_EQ(server.RequestCount(), test.requests);
        // Status 0 means no HTTP reply came at all, so the error text is what there is to check.
        if (test.status == 0) {
            EXPECT_FALSE(answer.error.empty());
        } else {
            // Finds the last reply served. After two 503s that is min(3, 3) - 1 = 2, the "table"
            // reply; when the tries run out it is min(2, 1) - 1 = 0, the repeated 503.
            EXPECT_EQ(answer.body,
                      test.script[std::min(test.requests, test.script.size()) - 1].body);
        }
    }
}

TEST_F(CurlNet, SendsThePostsBodyAsJson) {
    ScriptedServer server({Answer(201, R"({"token":"t"})")});
    // In a raw string \n stays a backslash and an n, so the body is valid JSON with an escaped
    // newline.
    const std::string body = R"({"token":"abc","replay":"ZORBATHEX-REPLAY 2\n"})";
    const kit::NetAnswer answer = AnswerTo(net, net.send(Post(server.Url("/v1/runs"), body)));
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"token":"t"})");
    const std::string seen = server.Requests().at(0);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test.
    EXPECT_EQ(seen.rfind("POST /v1/runs HTTP/1.1\r\n", 0), 0u) << seen;
    EXPECT_NE(seen.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.size() - body.size()), body);
}

TEST_F(CurlNet, AStalledServiceTimesOutWhileTheCallerGoesOn) {
    ScriptedServer server({Silent});
    // A single try, so the 300 ms timeout below is not multiplied by retries.
    kit::NetRequest request = Get(server.Url("/v1/scores"), 1);
    request.timeoutMs = 300;
    const int id = net.send(request);
    // The caller's take never waits for the transfer.
    kit::NetAnswer early;
    EXPECT_FALSE(net.take(early));
    const kit::NetAnswer answer = AnswerTo(net, id);
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("timed out"), std::string::npos) << answer.error;
}

TEST_F(CurlNet, NobodyListeningIsAnError) {
    int port = 0;
    {
        // This server lives only long enough to learn a port that was free; once it is destroyed
        // nothing listens there.
        ScriptedServer closed({Answer(200)});
        port = std::stoi(closed.Url("").substr(17));
    }
    const kit::NetAnswer answer =
        AnswerTo(net, net.send(Get("http://127.0.0.1:" + std::to_string(port) + "/", 2)));
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.error.empty());
}

TEST_F(CurlNet, StopEndsATransferInFlight) {
    ScriptedServer server({Silent});
    kit::NetRequest request = Get(server.Url("/v1/scores"), 1);
    request.timeoutMs = 600'000;
    net.send(request);
    // Waits until the server has read the request, so that stop meets a transfer truly under way.
    // The limit is 24,000 waits of 5 ms, two minutes.
    for (int i = 0; i < 24'000 && server.RequestCount() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.RequestCount(), 1u);
    net.stop(); // returns long before the 10 minutes' timeout (ctest's own timeout catches it)
    kit::NetAnswer dropped;
    // A transfer ended by stop leaves no answer behind.
    EXPECT_FALSE(net.take(dropped));
    // Started again so that TearDown stops a running backend, as in the other tests.
    ASSERT_TRUE(net.start());
}

// The scores service itself (server/tests/with_service.py sets SCORES_URL).
TEST_F(CurlNet, TalksToTheScoresService) {
    const char* service = std::getenv("SCORES_URL");
    if (service == nullptr) {
        GTEST_SKIP() << "SCORES_URL is not set";
    }
    const kit::NetAnswer session =
        AnswerTo(net, net.send(Post(std::string(service) + "/v1/sessions", "")));
    EXPECT_EQ(session.status, 201) << session.error;
    // The quote after the colon makes the value a string, so a seed sent as a bare JSON number
    // would fail the next check.
    EXPECT_NE(session.body.find("\"token\":\""), std::string::npos) << session.body;
    EXPECT_NE(session.body.find("\"seed\":\""), std::string::npos) << session.body;
    const kit::NetAnswer scores =
        AnswerTo(net, net.send(Get(std::string(service) + "/v1/scores?limit=20")));
    EXPECT_EQ(scores.status, 200) << scores.error;
    EXPECT_EQ(scores.body.rfind("{\"scores\":[", 0), 0u) << scores.body;
}

} // namespace
