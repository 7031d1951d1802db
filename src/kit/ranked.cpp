// ranked.cpp: ranked play's requests and what they answer. A run is written into unsent/ before
// it is sent and removed once the service has it (or refuses it for good), so a run is never lost
// to a network that is away: it goes at the next start.
#include "kit/ranked.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <system_error>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Drives ranked play by polling: StartRanked, Send and CheckVerdict post requests and remember
// their ids, and PollRanked matches an answer's id to its request and hands it to TakeToken,
// TakeSent or TakeVerdict. SetUpRanked has to come first, as it fills the shared state with the
// server and key the rest works from. A token taken in arms RankedGameOver, and a run the service
// accepts is then checked at intervals for its verdict. Progress goes through Say into one line of
// text that the caller reads back.
constexpr int VerdictChecks = 90; // one every VerdictCheckMs: three minutes
constexpr int VerdictCheckMs = 2000;

struct Pending { // a run sent, by its request's id
    fs::path file;
};

// An id of 0 in asking or checking means no such request is out, so this relies on the backend
// giving its requests other ids.
struct State {
    RankedSetup setup;
    std::string key;
    int asking = 0;    // the token's request, while it is out
    std::string token; // the ranked session's, until its game over
    std::map<int, Pending> sending;
    // The last run the service took, checked until verified or rejected.
    std::string run;
    int checking = 0; // its request, while it is out
    int checksLeft = 0;
    std::chrono::steady_clock::time_point nextCheck;
    std::string line;
    bool lineChanged = false;
};
State state;

// Marks the line as changed even when the new text equals the old.
void Say(std::string line) {
    state.line = std::move(line);
    state.lineChanged = true;
}

// A file that cannot be opened gives an empty string, the same as an empty file; LoadKey counts on
// this at the first start.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The installation's key: made once, kept beside the settings.
std::string LoadKey(const fs::path& folder) {
    const fs::path path = folder / "ranked-key.txt";
    std::string key = ReadFile(path);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) {
        key.pop_back();
    }
    // A missing or cut-off key file falls short of 32 characters and is replaced by a new key
    // below.
    if (key.size() >= 32) {
        return key;
    }
    std::random_device device;
    key.clear();
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // The zero padding makes each part exactly 8 digits, so four parts give the 32 characters
        // the check above asks for. Unpadded, a small number could leave the key short, and the
        // next start would replace it. The ninth byte of part is for the terminating zero.
        std::snprintf(part, sizeof part, "%08x", unsigned(device()));
        key += part;
    }
    // A failed write goes unreported: the key still serves this session, and the next start makes
    // another.
    std::ofstream(path, std::ios::binary) << key << "\n";
    return key;
}

NetRequest Request(const char* method, const std::string& path, std::string body = {}) {
    NetRequest request;
    request.method = method;
    request.url = state.setup.server + path;
    request.body = std::move(body);
    // Compared as a string because method is a pointer. Only GET requests are marked idempotent; a
    // POST creates a session or a run.
    request.idempotent = std::string(method) == "GET";
    return request;
}

// Reads the body back from disk, so a run just finished and one kept from an earlier start go out
// the same way. The file stays until TakeSent decides about it.
void Send(const fs::path& file) {
    const int id = state.setup.net->send(Request("POST", "/v1/runs", ReadFile(file)));
    state.sending[id] = {file};
}

void CheckVerdict() {
    state.checking = state.setup.net->send(Request("GET", "/v1/runs/" + state.run));
    // Counted when sent, not when answered, so a check that fails on the network uses up one of
    // the tries too.
    --state.checksLeft;
}

void Remove(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

void TakeToken(const NetAnswer& answer) {
    // Cleared before the answer is judged, so the player can ask again after a failure.
    state.asking = 0;
    std::uint64_t seed = 0;
    const std::string token = JsonField(answer.body, "token");
    // All three must hold: status 201, a token, and a seed that is a plain decimal number fitting
    // 64 bits. Otherwise no token is stored, and RankedGameOver will do nothing.
    if (answer.status != 201 || token.empty() || !ParseSeed(JsonField(answer.body, "seed"), seed)) {
        Say(answer.status == 0 ? "Offline: playing unranked (" + answer.error + ")"
                               : "The scores server refused a ranked session (" +
                                     std::to_string(answer.status) + "): playing unranked");
        return;
    }
    state.token = token;
    Say("Ranked session: this game goes to the scores table");
    state.setup.startSession(seed);
}

void TakeSent(const NetAnswer& answer, const fs::path& file) {
    // 202 means taken but not yet verified. The run replaces any earlier one in state.run, so when
    // several kept runs are sent at start-up, the last one accepted is the one followed. An answer
    // without an id leaves run empty, and PollRanked then makes no checks.
    if (answer.status == 202) {
        Remove(file);
        state.run = JsonField(answer.body, "id");
        state.checksLeft = VerdictChecks;
        state.nextCheck = std::chrono::steady_clock::now();
        Say("Ranked run " + state.run + " sent: queued for verification");
        return;
    }
    // No answer, too many requests or a server error may pass, so the file stays. PollRanked has
    // already dropped its id, hence nothing retries it before the next SetUpRanked.
    if (answer.status == 0 || answer.status == 429 || answer.status >= 500) {
        Say("The ranked run could not be sent: kept, and sent at the next start");
        return;
    }
    // Refused for good (a name of another player's, a malformed body): sending again would not
    // help.
    Remove(file);
    const std::string error = JsonField(answer.body, "error");
    Say("The scores server refused the ranked run: " +
        (error.empty() ? "error " + std::to_string(answer.status) : Printable(error, 80)));
}

void TakeVerdict(const NetAnswer& answer) {
    state.checking = 0;
    const std::string status = JsonField(answer.body, "status");
    if (answer.status == 200 && status == "verified") {
        const std::string rank = JsonField(answer.body, "rank");
        Say("Ranked run " + state.run + " verified" +
            (rank.empty() || rank == "null" ? ": not this name's best" : ": rank " + rank));
    } else if (answer.status == 200 && status == "rejected") {
        Say("Ranked run " + state.run +
            " rejected: " + Printable(JsonField(answer.body, "reason"), 80));
    } else if (state.checksLeft > 0) {
        state.nextCheck =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(VerdictCheckMs);
        return;
    }
    // Reached on a verdict or when the checks run out. In the latter case the line keeps its last
    // text and the run is no longer followed.
    state.run.clear();
}

} // namespace

void SetUpRanked(const RankedSetup& setup) {
    state = {};
    state.setup = setup;
    if (setup.server.empty() || setup.folder.empty() || setup.startSession == nullptr) {
        // An empty server is what RankedAvailable reads as switched off, so a missing folder or
        // callback disables ranked play as well.
        state.setup.server.clear();
        return;
    }
    // The request paths begin with '/', so a base ending in one would give a double slash.
    while (!state.setup.server.empty() && state.setup.server.back() == '/') {
        state.setup.server.pop_back();
    }
    state.key = LoadKey(setup.folder);
    std::error_code error;
    // With the error code given, a missing unsent folder yields an empty range instead of an
    // exception. Send only queues here; files are removed later, from PollRanked.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(setup.folder / "unsent", error)) {
        if (entry.path().extension() == ".json") {
            Send(entry.path());
        }
    }
}

// Forgets requests still out but leaves their files, so those runs are sent again at the next
// start.
void EndRanked() {
    state = {};
}

bool RankedAvailable() {
    return !state.setup.server.empty();
}

void StartRanked() {
    if (!RankedAvailable()) {
        Say("Ranked play needs a scores server: scores_server = URL in settings.txt");
        return;
    }
    // One token request at a time: further presses are ignored until TakeToken clears the id.
    if (state.asking != 0) {
        return;
    }
    state.asking = state.setup.net->send(Request("POST", "/v1/sessions"));
    Say("Asking the scores server for a ranked session...");
}

void PollRanked() {
    if (!RankedAvailable()) {
        return;
    }
    NetAnswer answer;
    // Takes in every answer that is ready, then starts at most one verdict check.
    while (state.setup.net->take(answer)) {
        if (answer.id == state.asking) {
            TakeToken(answer);
        } else if (answer.id == state.checking) {
            TakeVerdict(answer);
        } else if (const auto sent = state.sending.find(answer.id); sent != state.sending.end()) {
            // Copied before the erase, which destroys the entry the iterator points to.
            const fs::path file = sent->second.file;
            state.sending.erase(sent);
            TakeSent(answer, file);
        }
    }
    if (!state.run.empty() && state.checking == 0 &&
        std::chrono::steady_clock::now() >= state.nextCheck) {
        CheckVerdict();
    }
}

void RankedGameOver(const Replay& session) {
    if (state.token.empty()) {
        return;
    }
    const std::string body = "{\"token\":" + JsonString(state.token) +
                             ",\"name\":" + JsonString(RankedName(state.setup.name, state.key)) +
                             ",\"key\":" + JsonString(state.key) +
                             ",\"replay\":" + JsonString(FormatReplay(session)) + "}";
    const fs::path folder = state.setup.folder / "unsent";
    const fs::path file = folder / (state.token + ".json");
    // Spent before anything can fail, so a second call for the same game does nothing.
    state.token.clear();
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(file, std::ios::binary);
    out << body;
    // Closing flushes the buffer, so a full disk may show up only here; the stream is tested after
    // it for that reason.
    out.close();
    if (!out) {
        // Half a body left behind would be sent at the next start.
        Remove(file);
        Say("The ranked run could not be kept: " + folder.string() + " cannot be written");
        return;
    }
    Send(file);
    Say("Sending the ranked run...");
}

std::string RankedLine() {
    return state.line;
}

// Reading clears the flag, so only one caller can watch for changes.
bool RankedLineChanged() {
    const bool changed = state.lineChanged;
    state.lineChanged = false;
    return changed;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // The replay text has a newline after each line, so this case is met in every upload.
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonField(const std::string& object, const std::string& name) {
    // Walks the top level: strings are skipped whole, so a name inside one is never taken.
    int depth = 0;
    std::size_t at = 0;
    auto readString = [&](std::string* value) {
        ++at; // the opening quote
        while (at < object.size() && object[at] != '"') {
            char c = object[at++];
            if (c == '\\' && at < object.size()) {
                c = object[at++];
                switch (c) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'u':
                    c = '?'; // the service sends none the game needs
                    at += 4;
                    break;
                default:
                    break;
                }
            }
            if (value != nullptr) {
                *value += c;
            }
        }
        ++at; // the closing quote
    };
    while (at < object.size()) {
        const char c = object[at];
        if (c == '{' || c == '[') {
            ++depth;
            ++at;
        } else if (c == '}' || c == ']') {
            --depth;
            ++at;
        } else if (c == '"') {
            std::string key;
            readString(&key);
            bool colon = false;
            while (at < object.size() && (object[at] == ' ' || object[at] == ':')) {
                colon = colon || object[at] == ':';
                ++at;
            }
            // In {"note":"token","token":"y"} the value "token" is read here as if it were a key,
            // but a comma follows it instead of a colon, so the walk goes on to the real field.
            // The depth test passes over fields of nested objects.
            if (!colon || depth != 1 || key != name || at >= object.size()) {
                continue;
            }
            if (object[at] == '"') {
                std::string value;
                readString(&value);
                return value;
            }
            // A number, true or null runs to the next delimiter. With none left, end is npos and
            // substr takes the rest.
            const std::size_t end = object.find_first_of(",}]", at);
            std::string value = object.substr(at, end - at);
            while (!value.empty() && value.back() == ' ') {
                value.pop_back();
            }
            return value;
        } else {
            ++at;
        }
    }
    return {};
}

std::string RankedName(const std::string& name, const std::string& key) {
    std::string out;
    for (const char c : name) {
        // The limit counts characters kept before trimming, so leading spaces use up part of the
        // 16.
        if (out.size() < 16 && c >= 0x20 && c <= 0x7e) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    while (!out.empty() && out.front() == ' ') {
        out.erase(out.begin());
    }
    // The fallback is 7 + 6 = 13 characters, within the limit, and stays the same for as long as
    // the key does.
    return out.empty() ? "player-" + key.substr(0, 6) : out;
}

} // namespace kit
