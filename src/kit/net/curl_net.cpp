// curl_net.cpp: the network on Linux: libcurl in one thread of its own. The main loop hands
// requests over and takes answers between Frames under a lock held for a queue operation only, so
// a stalled service never holds a Frame up; stop aborts a transfer in flight at once.
#include "kit/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#ifndef ZORBATHEX_VERSION
#define ZORBATHEX_VERSION "0.0.0"
#endif

namespace kit {
namespace {

// Everything the game's thread and the worker share; mutex guards all of it. A request moves from
// waiting through the worker to answered, and its id links the two. stopping is read by the
// worker's wait, the back-off and the progress callback.
struct Queues {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<int, NetRequest>> waiting;
    std::deque<NetAnswer> answered;
    bool stopping = false;
    // Start leaves this alone, so ids keep rising across a stop and a new start and none is handed
    // out twice.
    int lastId = 0;
};
Queues queues;
std::thread worker;

// libcurl may deliver a body in several pieces, so the limit is checked against the sum before
// each append: a body of exactly 1048576 bytes is kept, one byte more fails the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body.size() + bytes > MaxAnswerBytes) {
        return 0; // libcurl ends the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
}

// Ends a transfer in flight once stop is called.
int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // libcurl calls this from inside Perform, on the worker's thread, so the worker must not hold
    // this non-recursive mutex while it fetches.
    std::lock_guard lock(queues.mutex);
    return queues.stopping ? 1 : 0;
}

struct Try {
    NetAnswer answer;
    bool reached = false; // the request may have been read by the service
    long retryAfterSeconds = -1;
};

// One attempt, with a fresh handle. An HTTP error status still counts as an answer here; only a
// failed transfer leaves status at 0 and fills error.
Try Perform(const NetRequest& request) {
    Try result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.answer.error = "the network library could not start a request";
        return result;
    }
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "zorbathex/" ZORBATHEX_VERSION);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    // Connecting gets at most 5 s of the whole: with the default 10000 ms, 5000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(request.timeoutMs, 5000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.answer.body);
    // Progress is only called once this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    if (request.method == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps the pointer and does not copy the body, so request must outlive the
        // transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t retryAfter = -1;
        curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter);
        result.answer.status = int(status);
        result.retryAfterSeconds = long(retryAfter);
        result.reached = true;
    } else {
        // A transfer that broke off may have left part of a body.
        result.answer.body.clear();
        result.answer.error = error[0] != '\0' ? error : curl_easy_strerror(code);
        // These failures come before anything is sent. Any other, a timeout included, counts as
        // reached, so a request that changes something is not sent twice.
        result.reached = code != CURLE_COULDNT_CONNECT && code != CURLE_COULDNT_RESOLVE_HOST &&
                         code != CURLE_COULDNT_RESOLVE_PROXY &&
                         code != CURLE_UNSUPPORTED_PROTOCOL && code != CURLE_URL_MALFORMAT;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

// Whether another try is allowed, leaving the count to Fetch. A 500 repeats only an idempotent
// request, a 404 none.
bool Again(const NetRequest& request, const Try& result) {
    const int status = result.answer.status;
    if (status == 503 || status == 429) {
        return true; // turned away unread
    }
    if (status == 0) {
        return !result.reached || request.idempotent;
    }
    return status >= 500 && request.idempotent;
}

// The request tried up to its tries, the back-off between them cut short by stop.
NetAnswer Fetch(const NetRequest& request) {
    Try result;
    int backoffMs = request.backoffMs;
    for (int tried = 1;; ++tried) {
        // With 3 tries and 500 ms, the waits are 500 and 1000 ms. A Retry-After of 10 makes a wait
        // 10000 ms, one of 120 is capped at 30000, and -1 loses to the back-off.
        result = Perform(request);
        if (tried >= request.tries || !Again(request, result)) {
            break;
        }
        // The service's Retry-After, when it asks for a longer wait, up to 30 s.
        const long waitMs =
            std::max<long>(backoffMs, std::min<long>(result.retryAfterSeconds, 30) * 1000);
        std::unique_lock lock(queues.mutex);
        // The predicate is checked before sleeping too, so a stop that aborted the transfer ends
        // the loop here at once.
        if (queues.changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                                    [] { return queues.stopping; })) {
            break;
        }
        backoffMs *= 2;
    }
    return result.answer;
}

void Work() {
    std::unique_lock lock(queues.mutex);
    while (true) {
        queues.changed.wait(lock, [] { return queues.stopping || !queues.waiting.empty(); });
        if (queues.stopping) {
            return;
        }
        auto [id, request] = std::move(queues.waiting.front());
        queues.waiting.pop_front();
        // Released for the whole fetch, so that Send and Take never wait for the network.
        lock.unlock();
        NetAnswer answer = Fetch(request);
        answer.id = id;
        lock.lock();
        // An answer that finishes after stop was called is dropped.
        if (!queues.stopping) {
            queues.answered.push_back(std::move(answer));
        }
    }
}

bool Start() {
    // Run once per process and its result remembered, so a later Start does not initialise libcurl
    // again.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready || worker.joinable()) {
        return ready;
    }
    {
        std::lock_guard lock(queues.mutex);
        // Must be reset before the thread starts, or the worker would return at once after an
        // earlier Stop.
        queues.stopping = false;
        queues.waiting.clear();
        queues.answered.clear();
    }
    worker = std::thread(Work);
    return true;
}

void Stop() {
    if (!worker.joinable()) {
        return;
    }
    {
        std::lock_guard lock(queues.mutex);
        queues.stopping = true;
    }
    queues.changed.notify_all();
    // Joined with the mutex released: the worker needs it to see stopping and finish.
    worker.join();
    std::lock_guard lock(queues.mutex);
    queues.waiting.clear();
    queues.answered.clear();
}

int Send(const NetRequest& request) {
    int id = 0;
    {
        std::lock_guard lock(queues.mutex);
        id = ++queues.lastId;
        queues.waiting.emplace_back(id, request);
    }
    // Wakes an idle worker; one in a back-off checks stopping and sleeps on.
    queues.changed.notify_all();
    return id;
}

bool Take(NetAnswer& answer) {
    std::lock_guard lock(queues.mutex);
    if (queues.answered.empty()) {
        return false;
    }
    answer = std::move(queues.answered.front());
    queues.answered.pop_front();
    return true;
}

const NetBackend curlNet = {"libcurl", Start, Stop, Send, Take};

} // namespace

const NetBackend& SystemNet() {
    return curlNet;
}

} // namespace kit
