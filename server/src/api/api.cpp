// api.cpp: the service's routes. Answers never carry an internal error's text: a database that
// is away is a 503, anything else a bare 500, and the detail goes to the log alone.
#include "api/api.h"

#include "api/page.h"
#include "common/random.h"
#include "verify/replay_head.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace beast = boost::beast;
namespace json = boost::json;

namespace {

// Answers the score service's HTTP requests: it issues play tokens, takes in runs, and serves run
// states, replays, the score table and the web build's files. AnswerRequest settles the client's
// address and calls Route, which charges that address's bucket, picks a handler by path and
// method, and returns its response; a failure thrown on the way ends in AnswerRequest as a 503 or
// a 500. Handlers share the one service object without a lock, so SetUpApi must run before the
// first request and not again while requests are served. JudgeRun does not touch that object and
// decides from its arguments alone.
struct Service { // set once at start
    Store* store = nullptr;
    ApiConfig config;
    std::unique_ptr<RateTable> addresses;
    std::unique_ptr<RateTable> keys;
};
Service service;

StringResponse Answer(const Request& request, http::status status, std::string body,
                      const char* type = "application/json") {
    StringResponse response{status, request.version()};
    response.set(http::field::server, "zorbathex-scores");
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the assignment above; a caller may
    // still add headers afterwards, as ShowPage does, but must not change the body.
    response.prepare_payload();
    return response;
}

StringResponse Json(const Request& request, http::status status, const json::value& value) {
    return Answer(request, status, json::serialize(value));
}

StringResponse Error(const Request& request, http::status status, const std::string& message) {
    return Json(request, status, json::object{{"error", message}});
}

// A whole number in 0..most from text of digits alone; -1 otherwise.
std::int64_t ParseCount(std::string_view text, std::int64_t most) {
    // One negative result stands for every kind of bad text: "-5" parses but fails value < 0,
    // "12x" stops before end, and a number too large for 64 bits sets error. Callers therefore
    // need only a range check on what they get back.
    std::int64_t value = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || value < 0 || value > most) {
        return -1;
    }
    return value;
}

// The value of name=... in a query string, or fallback when absent.
std::string QueryValue(std::string_view query, std::string_view name, std::string fallback) {
    // Walks the pairs from the left and returns the first match: for "limit=20&offset=40" and the
    // name "offset", the first pass drops "limit=20", the second returns "40". The '=' must follow
    // the name directly, so "offsets=1" does not match. Percent escapes are not decoded, and
    // "limit=" gives an empty string, not the fallback.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.substr(0, name.size()) == name && pair.size() > name.size() &&
            pair[name.size()] == '=') {
            return std::string(pair.substr(name.size() + 1));
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return fallback;
}

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 16 || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    for (char c : name) {
        // Bytes of 0x80 and above fail on either kind of char: they are negative where char is
        // signed and above 0x7e where it is not. Names are thus plain ASCII, and 16 bytes are 16
        // characters.
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// Unlike a name, a key may not hold a space anywhere, hence <= 0x20 here. The key itself is not
// passed to the store; SubmitRun hands on its SHA-256.
bool ValidKey(const std::string& key) {
    if (key.size() < 16 || key.size() > 128) {
        return false;
    }
    for (char c : key) {
        if (c <= 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

json::object GameJson(const Game& game) {
    return {
        {"score", game.score}, {"level", game.level}, {"frame", game.frame}, {"ship", game.ship}};
}

// 16 random bytes make a token of 32 hex digits, within the 64 characters SubmitRun accepts. The
// token is handed to the store before the answer is built, so a store that throws leaves the
// client with no token. The seed goes out as a string because many JSON readers hold numbers as
// doubles, which are exact only up to 2^53.
StringResponse NewSession(const Request& request) {
    const std::string token = RandomHex(16);
    const std::uint64_t seed = RandomU64();
    const std::int64_t now = NowMs();
    service.store->IssueToken(token, seed, now, now + service.config.tokenLifetimeMs);
    return Json(request, http::status::created,
                {{"token", token}, {"seed", std::to_string(seed)}, {"issued", IsoDate(now)}});
}

// The field as a string, or nullptr when missing or of another type.
const json::string* Field(const json::object& object, const char* name) {
    const json::value* value = object.if_contains(name);
    return value ? value->if_string() : nullptr;
}

StringResponse SubmitRun(const Request& request) {
    json::error_code error;
    const json::value body = json::parse(request.body(), error);
    if (error || !body.is_object()) {
        return Error(request, http::status::bad_request, "the body must be a JSON object");
    }
    // The four pointers below point into body, so body must outlive their last use.
    const json::object& object = body.get_object();
    const json::string* token = Field(object, "token");
    const json::string* name = Field(object, "name");
    const json::string* key = Field(object, "key");
    const json::string* replay = Field(object, "replay");
    if (!token || !name || !key || !replay) {
        return Error(request, http::status::bad_request,
                     "token, name, key and replay are required strings");
    }
    if (token->size() > 64) {
        return Error(request, http::status::bad_request, "token too long");
    }
    if (!ValidName(std::string(*name))) {
        return Error(request, http::status::bad_request,
                     "name: 1 to 16 printable characters, no space at either end");
    }
    if (!ValidKey(std::string(*key))) {
        return Error(request, http::status::bad_request,
                     "key: 16 to 128 printable characters without spaces");
    }
    // The hash, not the key, names both the rate bucket and the owner of the player's name. The
    // bucket is charged after the cheap format checks but before the replay is read, so a
    // malformed body costs the key nothing, while a run that is refused later still counts.
    const std::string keyHash = Sha256Hex(std::string(*key));
    const std::int64_t now = NowMs();
    if (!TakeRate(*service.keys, keyHash, now)) {
        return Error(request, http::status::too_many_requests, "too many runs from this key");
    }
    const ReplayHead head = ReadReplayHead(std::string(*replay));
    const NewRun run{std::string(*token),  std::string(*name), keyHash,
                     std::string(*replay), head.rules,         now};
    // The token's state comes from the store, so the verdict is passed in as a function and not
    // worked out beforehand. It captures head and now by reference, which live until this function
    // returns. The same now serves as upload time in the run and in the verdict.
    const SubmitResult result = service.store->SubmitRun(
        run, [&](const TokenState& state) { return JudgeRun(head, state, now, service.config); });
    if (result.outcome == SubmitOutcome::NameTaken) {
        return Error(request, http::status::conflict, "this name belongs to another key");
    }
    // An empty std::function throws when called, so a service without workers to wake may leave
    // onQueued unset.
    if (result.queued && service.config.onQueued) {
        service.config.onQueued();
    }
    // Every outcome but NameTaken is answered with 202 and an id, even when JudgeRun gave a reason
    // against the run; the client learns the status and reason from ShowRun. The id is a string
    // for the same precision reason as the seed.
    return Json(request, http::status::accepted, {{"id", std::to_string(result.id)}});
}

StringResponse ShowRun(const Request& request, std::int64_t id) {
    const std::optional<RunView> run = service.store->GetRun(id);
    if (!run) {
        return Error(request, http::status::not_found, "no such run");
    }
    json::array games;
    for (const Game& game : run->games) {
        games.push_back(GameJson(game));
    }
    json::object answer{{"status", run->status}, {"games", std::move(games)}};
    // Both keys are present in every answer, with null for "no reason" and "no rank", so a client
    // need not tell a missing field from an empty one.
    answer["reason"] = run->reason.empty() ? json::value(nullptr) : json::value(run->reason);
    answer["rank"] = run->rank ? json::value(*run->rank) : json::value(nullptr);
    return Json(request, http::status::ok, answer);
}

StringResponse ShowReplay(const Request& request, std::int64_t id) {
    const std::optional<std::string> replay = service.store->GetReplay(id);
    if (!replay) {
        return Error(request, http::status::not_found, "no such run");
    }
    return Answer(request, http::status::ok, *replay, "text/plain; charset=utf-8");
}

StringResponse ShowScores(const Request& request, std::string_view query) {
    const std::int64_t limit = ParseCount(QueryValue(query, "limit", "50"), 100);
    const std::int64_t offset = ParseCount(QueryValue(query, "offset", "0"), 100'000'000);
    // ParseCount gives -1 for bad text, which fails both tests; a limit of 0 parses well but is
    // refused too. Unlike ShowPage, this route reports a bad offset and does not fall back to 0.
    if (limit < 1 || offset < 0) {
        return Error(request, http::status::bad_request, "limit: 1 to 100; offset: 0 to 100000000");
    }
    json::array scores;
    for (const ScoreRow& row : service.store->GetScores(limit, offset)) {
        json::object entry = GameJson(row.game);
        // GameJson is shared with ShowRun, which does show the frame; the table leaves it out.
        entry.erase("frame");
        entry["rank"] = row.rank;
        entry["name"] = row.name;
        entry["date"] = IsoDate(row.dateMs);
        entry["run"] = std::to_string(row.run);
        scores.push_back(std::move(entry));
    }
    return Json(request, http::status::ok, {{"scores", std::move(scores)}});
}

StringResponse ShowPage(const Request& request, std::string_view query) {
    // A bad offset parses to -1 and is raised to 0, so a mistyped address still shows the first
    // page. The 100 rows asked for below must match the page size TablePage uses for its previous
    // and next links.
    const std::int64_t offset =
        std::max<std::int64_t>(0, ParseCount(QueryValue(query, "offset", "0"), 100'000'000));
    const std::vector<ScoreRow> rows = service.store->GetScores(100, offset);
    StringResponse page =
        Answer(request, http::status::ok, TablePage(rows, offset, !service.config.webDir.empty()),
               "text/html; charset=utf-8");
    page.set("Content-Security-Policy",
             "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    return page;
}

const char* ContentType(const std::filesystem::path& path) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".css", "text/css"},
        {".json", "application/json"},
    };
    for (const auto& [extension, type] : types) {
        // The comparison is exact, so ".PNG" falls through to the general binary type. ShowWebFile
        // passes the plain file even when it sends the .gz, so game.wasm.gz still goes out as
        // application/wasm.
        if (path.extension() == extension) {
            return type;
        }
    }
    return "application/octet-stream";
}

// A file of the web build: only plain names below its folder, never "..", hidden files or links
// out of it. NAME.gz goes out instead of NAME to a client that takes gzip; every answer is
// revalidated (no-cache) against its ETag, so a new build never mixes with an old one.
Response ShowWebFile(const Request& request, std::string_view rest) {
    if (rest.empty()) {
        rest = "index.html";
    }
    // Checks the path segment by segment before the disk is touched. "a//b" fails on its empty
    // segment, and "a/../b" on the leading dot. A '%' is refused because the path is not decoded.
    // The length 3 given to find_first_of makes the NUL part of the set; without it the literal
    // would end there.
    for (std::string_view part = rest; !part.empty();) {
        const std::size_t slash = part.find('/');
        const std::string_view segment = part.substr(0, slash);
        if (segment.empty() || segment.front() == '.' ||
            segment.find_first_of("\\%\0", 0, 3) != std::string_view::npos) {
            return Error(request, http::status::not_found, "no such file");
        }
        part = slash == std::string_view::npos ? std::string_view() : part.substr(slash + 1);
    }
    std::error_code error;
    // Links are resolved in both paths before they are compared, so a link leading out of the
    // folder shows its real place. The comparison goes by path component and must use up the whole
    // root: with the root /srv/web, /srv/web/a.js passes, while /srv/web2/a.js differs at the last
    // root component.
    const std::filesystem::path root = std::filesystem::canonical(service.config.webDir, error);
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(root / std::string(rest), error);
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin());
    if (error || rootEnd != root.end() || !std::filesystem::is_regular_file(file, error)) {
        return Error(request, http::status::not_found, "no such file");
    }
    const auto encodings = request.find(http::field::accept_encoding);
    const bool takesGzip =
        encodings != request.end() && encodings->value().find("gzip") != std::string_view::npos;
    std::filesystem::path sent = file;
    if (takesGzip && std::filesystem::is_regular_file(file.string() + ".gz", error)) {
        sent = file.string() + ".gz";
    }
    const auto size = std::filesystem::file_size(sent, error);
    const auto modified = std::filesystem::last_write_time(sent, error).time_since_epoch().count();
    if (error) {
        return Error(request, http::status::not_found, "no such file");
    }
    // Size and modification time are those of the file actually sent, and "-gz" keeps the two
    // encodings of one file apart: size 1200 and time 77 give "1200-77" plain and "1200-77-gz"
    // compressed. The quotes are part of the tag as HTTP writes it.
    const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(modified) +
                             (sent == file ? "" : "-gz") + "\"";
    // Generic over the response type because the 304 and the file answer differ in type but must
    // carry the same headers. Vary keeps a shared cache from giving the gzip form to a client that
    // did not ask for it.
    auto headers = [&](auto& response) {
        response.set(http::field::server, "zorbathex-scores");
        response.set(http::field::content_type, ContentType(file));
        response.set(http::field::cache_control, "no-cache");
        response.set(http::field::vary, "Accept-Encoding");
        response.set(http::field::etag, etag);
        if (sent != file) {
            response.set(http::field::content_encoding, "gzip");
        }
    };
    const auto match = request.find(http::field::if_none_match);
    // If-None-Match may list several tags or mark them with W/, so the tag is searched for within
    // the value.
    if (match != request.end() && match->value().find(etag) != std::string_view::npos) {
        StringResponse unchanged{http::status::not_modified, request.version()};
        headers(unchanged);
        return unchanged;
    }
    http::file_body::value_type body;
    beast::error_code openError;
    body.open(sent.c_str(), beast::file_mode::scan, openError);
    if (openError) {
        return Error(request, http::status::not_found, "no such file");
    }
    FileResponse response{http::status::ok, request.version()};
    headers(response);
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

Response Route(const Request& request, const std::string& address) {
    const std::string_view target = request.target();
    const std::size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    const bool get = request.method() == http::verb::get;
    const bool post = request.method() == http::verb::post;
    const std::int64_t now = NowMs();
    // Charged before any routing, so unknown paths and wrong methods use up the address's
    // allowance as well.
    if (!TakeRate(*service.addresses, address, now)) {
        return Error(request, http::status::too_many_requests, "too many requests");
    }
    auto wrongMethod = [&](const char* allowed) {
        StringResponse response =
            Error(request, http::status::method_not_allowed, "method not allowed");
        response.set(http::field::allow, allowed);
        return response;
    };
    if (path == "/v1/sessions") {
        return post ? NewSession(request) : wrongMethod("POST");
    }
    if (path == "/v1/runs") {
        return post ? SubmitRun(request) : wrongMethod("POST");
    }
    if (path == "/v1/scores") {
        return get ? ShowScores(request, query) : wrongMethod("GET");
    }
    if (path == "/") {
        return get ? ShowPage(request, query) : wrongMethod("GET");
    }
    constexpr std::string_view Runs = "/v1/runs/";
    if (path.substr(0, Runs.size()) == Runs) {
        std::string_view rest = path.substr(Runs.size());
        constexpr std::string_view Replay = "/replay";
        // For "/v1/runs/12/replay" rest is "12/replay", and cutting the suffix leaves "12". The
        // strict > demands at least one character before the suffix; a bare "/replay" stays whole,
        // fails ParseCount and gets a 404.
        const bool replay =
            rest.size() > Replay.size() && rest.substr(rest.size() - Replay.size()) == Replay;
        if (replay) {
            rest.remove_suffix(Replay.size());
        }
        // The limit is eighteen nines, which fits in a signed 64-bit integer. A bad id is answered
        // with 404 before the method is looked at.
        const std::int64_t id = ParseCount(rest, 999'999'999'999'999'999);
        if (id < 0) {
            return Error(request, http::status::not_found, "no such run");
        }
        if (!get) {
            return wrongMethod("GET");
        }
        return replay ? ShowReplay(request, id) : ShowRun(request, id);
    }
    constexpr std::string_view Web = "/web/";
    if (!service.config.webDir.empty() && path.substr(0, Web.size()) == Web) {
        return get ? ShowWebFile(request, path.substr(Web.size())) : wrongMethod("GET");
    }
    return Error(request, http::status::not_found, "not found");
}

} // namespace

// Keeps only a pointer to store, so the caller owns it and must keep it alive for as long as
// requests are answered; config is copied.
void SetUpApi(Store& store, const ApiConfig& config) {
    service.store = &store;
    service.config = config;
    service.addresses = NewRateTable(config.addressRate);
    service.keys = NewRateTable(config.keyRate);
}

Response AnswerRequest(const Request& request, const std::string& address) {
    std::string client = address;
    // The header replaces the address as the bucket's name, so this setting belongs only behind a
    // proxy that sets the header itself. The cut to 64 characters bounds the names kept in the
    // rate table.
    if (service.config.trustForwarded) {
        const auto forwarded = request.find("X-Real-IP");
        if (forwarded != request.end()) {
            client = std::string(forwarded->value().substr(0, 64));
        }
    }
    try {
        return Route(request, client);
    } catch (const StoreUnavailable& error) {
        std::fprintf(stderr, "database unavailable: %s\n", error.what());
        StringResponse response = Error(request, http::status::service_unavailable,
                                        "the database is unavailable; try again later");
        response.set(http::field::retry_after, "5");
        return response;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "internal error: %s\n", error.what());
        return Error(request, http::status::internal_server_error, "internal error");
    }
}

// The first failing check gives the reason, so the order matters: the token must be known before
// its other fields mean anything, and head.error is tested before the seed, rules and frames read
// from the replay. An upload at exactly expiresMs, or a run of exactly maxFrames, still passes.
std::string JudgeRun(const ReplayHead& head, const TokenState& token, std::int64_t uploadedMs,
                     const ApiConfig& config) {
    if (!token.known) {
        return "unknown token";
    }
    if (token.used) {
        return "token already used";
    }
    if (uploadedMs > token.expiresMs) {
        return "token expired";
    }
    if (!head.error.empty()) {
        return "malformed replay: " + head.error;
    }
    if (head.seed != token.seed) {
        return "seed " + std::to_string(head.seed) + " is not the token's seed";
    }
    if (head.rules.empty()) {
        return "the replay names no rules version (version 2 replays only)";
    }
    if (!config.rules.contains(head.rules)) {
        return "rules version " + head.rules.substr(0, 32) + " is not served";
    }
    if (head.frames > config.maxFrames) {
        return "the run has " + std::to_string(head.frames) + " Frames, over the limit of " +
               std::to_string(config.maxFrames);
    }
    // 60 Frames a second at most, with 2% and 2 s to spare for clocks and the network.
    const double playMs = double(head.frames) * 1000.0 / 60.0;
    const double elapsedMs = double(uploadedMs - token.issuedMs);
    // A run of 36000 Frames needs 600 s of play, so it passes once about 586.3 s have gone by
    // since the token was issued: 586.3 * 1.02 + 2 is just over 600.
    if (config.timeCheck && playMs > elapsedMs * 1.02 + 2000.0) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the run's %llu Frames need %.1f s of play, but its token was issued "
                      "%.1f s before the upload",
                      static_cast<unsigned long long>(head.frames), playMs / 1000.0,
                      elapsedMs / 1000.0);
        return text;
    }
    return "";
}
