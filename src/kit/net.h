// src/kit/net.h: HTTP requests to the scores service, made by the platform layer alone: one small
// interface, and a backend for each system in kit/net/. A request never waits: it is handed over
// at once, and its answer taken between Frames. Nothing of it reaches the game or its trace.
#pragma once

#include <string>

namespace kit {

struct NetRequest {
    std::string method = "GET"; // GET or POST
    std::string url;            // http:// or https://
    std::string body;           // sent as application/json when not empty
    int timeoutMs = 10000;      // for each try, connecting included
    int tries = 3;              // in all, with a back-off between them that doubles from backoffMs
    int backoffMs = 500;
    // A request that changes nothing is tried again after any failure. One that does (a run sent)
    // is tried again only when it surely did nothing: it never reached the service, or the
    // service turned it away unread (503, 429).
    bool idempotent = true;
};

struct NetAnswer {
    int id = 0;
    int status = 0; // the HTTP status; 0 when no answer came
    std::string body;
    std::string error; // why no answer came, in one line
};

struct NetBackend {
    const char* name = "";
    bool (*start)() = nullptr;
    void (*stop)() = nullptr; // requests not yet answered are dropped
    // Hands the request over and returns its id (from 1) without waiting.
    int (*send)(const NetRequest& request) = nullptr;
    // One answered request, in the order they were answered; false when none is waiting.
    bool (*take)(NetAnswer& answer) = nullptr;
};

// No network: every request is answered at once, with status 0.
extern const NetBackend nullNet;
// This system's: libcurl in a thread on Linux, WinHTTP on Windows, fetch in the browser.
const NetBackend& SystemNet();

// The longest answer body kept; a longer answer is an error.
constexpr std::size_t MaxAnswerBytes = 1 << 20;

} // namespace kit
