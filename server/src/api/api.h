// api.h: the scores service's answers: tokens, runs, the table as JSON and as a page, replays,
// and the web build's files when one is served.
#pragma once

#include "api/rate_limit.h"
#include "http/server.h"
#include "store/store.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

struct ApiConfig {
    std::set<std::string> rules; // rules versions this service verifies
    bool timeCheck = true;       // off only in tests: runs may be faster than real time
    std::int64_t tokenLifetimeMs = 12LL * 3600 * 1000;
    std::uint64_t maxFrames = 12ULL * 3600 * 60; // the longest run served
    std::string webDir;                          // the web build's folder, or empty
    RateRule addressRate{10, 60};
    RateRule keyRate{1, 10};        // submissions per installation key
    bool trustForwarded = false;    // take the client's address from X-Real-IP (a proxy)
    std::function<void()> onQueued; // a run was queued: wake the workers
};

void SetUpApi(Store& store, const ApiConfig& config);
Response AnswerRequest(const Request& request, const std::string& address);

// Why a submitted run is refused before any game runs it, or empty to queue it.
struct ReplayHead;
std::string JudgeRun(const ReplayHead& head, const TokenState& token, std::int64_t uploadedMs,
                     const ApiConfig& config);
