// kit.cpp -- the kit's front: handles, the trace, replayed and recorded keys, the Frame counter.
// Every backend sits behind this file, so all of them trace alike.
#include "kit/kit.h"

#include "kit/kit_setup.h"
#include "kit/os/browser.h"
#include "kit/os/paths.h"
#include "kit/random.h"
#include "kit/trace_writer.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kit {

namespace {

struct Loaded {
    std::string path;   // exactly as the game named it, for the trace
    int backendId = -1; // -1: the load failed, the handle is invalid
};

constexpr int MaxImages = 64;
constexpr int MaxSounds = 32;
// The trace goes out at least this often, a second of Frames, besides whenever its buffer fills:
// whoever reads it while the game runs (a test waiting for a line) is at most a second behind.
constexpr std::uint64_t TraceFlushFrames = 60;

const Replay noReplay;

// From Start to the next Start: what the run was started with, its Frame, its keys and what the
// game has loaded.
struct Run {
    const Backend* backend = &headlessBackend;
    const Replay* replay = nullptr;
    Replay* record = nullptr;
    void (*gameOver)(const GameResult&) = nullptr; // Setup::gameOver
    bool (*watchReplay)(const std::string&, std::string&) = nullptr;
    void (*playAgain)() = nullptr;
    ReplayCursor cursor{noReplay};
    std::optional<GameResult> pendingGameOver{}; // for gameOver, after its Frame
    std::uint64_t frameNumber = 0;
    std::uint64_t replayFrames = 0; // the replay's Frames in all
    int gamesOver = 0;
    bool title = true; // ShowingTitle
    Rgb background{};
    int fontSize = 16;
    std::array<std::uint8_t, 256> keys{};
    std::array<Loaded, MaxImages> images{};
    std::array<Loaded, MaxSounds> sounds{};
    int imageCount = 0;
    int soundCount = 0;
    // After a Restart: the next of the sounds loaded so far, in their order, whose handle a load
    // of the same path takes again (the first session's loads reuse nothing).
    int soundReloads = MaxSounds;
    void (*gameFrame)() = nullptr; // RunLoop's Frame
};

Run run;
// Apart from the run: its buffer is too large for a temporary. Start opens it, End writes it out.
TraceWriter trace;

int Reduce(int component) {
    return ((component % 256) + 256) % 256;
}

// The loaded entry of a handle; nullptr for an invalid one, which is never drawn or traced.
template <std::size_t N>
const Loaded* Find(const std::array<Loaded, N>& table, int count, int handle) {
    if (handle < 0 || handle >= count || table[std::size_t(handle)].backendId < 0) {
        return nullptr;
    }
    return &table[std::size_t(handle)];
}

// The keys of this Frame in replay form, for recording.
std::uint8_t ReplayMask() {
    std::uint8_t mask = 0;
    for (int bit = 0; bit < 7; ++bit) {
        if (run.keys[std::size_t(ReplayKeyScanCode(bit))] != 0) {
            mask = std::uint8_t(mask | (1 << bit));
        }
    }
    return mask;
}

void TakeKeys() {
    if (run.replay != nullptr) {
        const std::uint8_t mask = run.cursor.Next();
        run.keys.fill(0);
        for (int bit = 0; bit < 7; ++bit) {
            if ((mask & (1 << bit)) != 0) {
                run.keys[std::size_t(ReplayKeyScanCode(bit))] = 1;
            }
        }
    } else {
        run.backend->readKeys(run.keys);
    }
    if (run.record != nullptr) {
        AppendFrame(*run.record, ReplayMask());
    }
}

} // namespace

namespace {

// What Start and Restart both set: the session's keys, record, hook and seed, from Frame 0.
void BeginSession(const Setup& setup) {
    run.replay = setup.replay;
    run.record = setup.record;
    run.gameOver = setup.gameOver;
    run.cursor = ReplayCursor(setup.replay != nullptr ? *setup.replay : noReplay);
    run.pendingGameOver.reset();
    run.frameNumber = 0;
    run.replayFrames = 0;
    run.gamesOver = 0;
    run.background = {};
    run.fontSize = 16;
    run.keys.fill(0);
    if (run.replay != nullptr) {
        for (const ReplayRun& replayRun : run.replay->runs) {
            run.replayFrames += replayRun.count;
        }
    }
    SeedRandom(setup.seed);
}

} // namespace

bool Start(const Setup& setup) {
    run = {
        .backend = setup.backend, .watchReplay = setup.watchReplay, .playAgain = setup.playAgain};
    trace.Open(setup.trace);
    BeginSession(setup);
    return run.backend->start(
        {.pauseOnFocusLoss = run.replay == nullptr, .replayDrives = run.replay != nullptr});
}

void Restart(const Setup& setup) {
    trace.Flush();
    for (int i = 0; i < run.soundCount; ++i) {
        run.backend->stopSound(run.sounds[std::size_t(i)].backendId); // never traced
    }
    run.soundReloads = 0;
    BeginSession(setup);
}

bool ReplayUsedUp() {
    return run.replay != nullptr && run.cursor.Done();
}

bool SessionsSwitch() {
    return run.watchReplay != nullptr && run.playAgain != nullptr;
}

bool WatchReplay(const std::string& path, std::string& error) {
    if (!SessionsSwitch()) {
        error = "no replay can be watched here";
        return false;
    }
    return run.watchReplay(path, error);
}

void PlayAgain() {
    if (SessionsSwitch()) {
        run.playAgain();
    }
}

void StartTrace(std::FILE* file) {
    trace.Open(file);
}

void End() {
    trace.Flush();
    run.backend->stop();
}

bool FlushTrace() {
    return trace.Flush();
}

bool DrawingSeen() {
    return trace.On() || run.backend->showsPicture;
}

std::uint64_t FrameNumber() {
    return run.frameNumber;
}

bool BeginFrame() {
    // A replay that is used up ends the run as a closed window would.
    if (run.replay != nullptr && run.cursor.Done()) {
        return false;
    }
    if (run.frameNumber % TraceFlushFrames == 0 && run.frameNumber > 0) {
        trace.Flush(); // a failed write shows just below
    }
    // A trace that cannot be written ends a headless run, whose only output it is; a window
    // plays on without it.
    if (trace.Failed() && !run.backend->showsPicture) {
        return false;
    }
    run.backend->clear(run.background);
    ++run.frameNumber;
    if (trace.On()) {
        trace.Text("F ").Int(static_cast<long long>(run.frameNumber)).EndLine();
    }
    TakeKeys();
    return true;
}

namespace {

bool RunOneFrame() {
    if (!BeginFrame()) {
        return false;
    }
    run.gameFrame();
    if (run.pendingGameOver && run.gameOver != nullptr) {
        run.gameOver(*run.pendingGameOver);
    }
    run.pendingGameOver.reset();
    return true;
}

#ifdef __EMSCRIPTEN__
// In a browser the page calls this once per animation frame; the backend runs the Frames due.
void BrowserPass() {
    if (!run.backend->pass(RunOneFrame)) {
        emscripten_cancel_main_loop();
    }
    ShowFrameToPage(run.frameNumber);
}
#endif

} // namespace

void RunLoop(void (*runFrame)()) {
    run.gameFrame = runFrame;
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: main() ends here and the page keeps calling the passes. A
    // headless run (under node) has no page and loops below.
    if (run.backend->showsPicture) {
        emscripten_set_main_loop(BrowserPass, 0, 1);
        return;
    }
#endif
    while (run.backend->pass(RunOneFrame)) {
        run.backend->waitForPass();
    }
}

void SetBackgroundColour(Rgb colour) {
    run.background = {Reduce(colour.r), Reduce(colour.g), Reduce(colour.b)};
}

void WaitKey() {
    // The loop only ends once the window is gone or the replay is over; either way there is
    // nobody left to press a key, so this returns at once.
}

GraphicHandle LoadGraph(const char* path) {
    // Every reset loads the images again: the same path gives the same handle.
    for (int i = 0; i < run.imageCount; ++i) {
        if (run.images[std::size_t(i)].path == path && run.images[std::size_t(i)].backendId >= 0) {
            return i;
        }
    }
    if (run.imageCount >= MaxImages) {
        return -1;
    }
    Loaded& entry = run.images[std::size_t(run.imageCount)];
    entry.path = path;
    entry.backendId = run.backend->loadGraph(Utf8(DataFile(path)).c_str());
    return entry.backendId >= 0 ? run.imageCount++ : -1;
}

void DrawGraph(int x, int y, GraphicHandle image) {
    const Loaded* entry = Find(run.images, run.imageCount, image);
    if (entry == nullptr) {
        return;
    }
    if (trace.On()) {
        trace.Text("I ").Text(entry->path).Text(" ").Int(x).Text(" ").Int(y).EndLine();
    }
    run.backend->drawGraph(entry->backendId, x, y);
}

void DrawRotaGraph(int cx, int cy, double scale, double angle, GraphicHandle image) {
    const Loaded* entry = Find(run.images, run.imageCount, image);
    if (entry == nullptr) {
        return;
    }
    if (trace.On()) {
        trace.Text("J ").Text(entry->path).Text(" ").Int(cx).Text(" ").Int(cy).Text(" ");
        trace.Fixed(scale, 3).Text(" ").Fixed(angle, 6).EndLine();
    }
    run.backend->drawRotaGraph(entry->backendId, cx, cy, scale, angle);
}

void DrawBox(int x1, int y1, int x2, int y2, Rgb colour, bool fill) {
    const Rgb c{Reduce(colour.r), Reduce(colour.g), Reduce(colour.b)};
    if (trace.On()) {
        trace.Text("R ").Int(x1).Text(" ").Int(y1).Text(" ").Int(x2).Text(" ").Int(y2).Text(" ");
        trace.Int(c.r).Text(" ").Int(c.g).Text(" ").Int(c.b).Text(fill ? " 1" : " 0").EndLine();
    }
    run.backend->drawBox(x1, y1, x2, y2, c, fill);
}

void SetFontSize(int size) {
    run.fontSize = size;
}

void DrawText(int x, int y, Rgb colour, const char* text) {
    const Rgb c{Reduce(colour.r), Reduce(colour.g), Reduce(colour.b)};
    if (trace.On()) {
        trace.Text("T ").Int(x).Text(" ").Int(y).Text(" ").Int(c.r).Text(" ").Int(c.g).Text(" ");
        trace.Int(c.b).Text(" ").Int(run.fontSize).Text(" ").Text(text).EndLine();
    }
    run.backend->drawText(x, y, c, run.fontSize, text);
}

void DrawFormatText(int x, int y, Rgb colour, const char* format, ...) {
    if (!DrawingSeen()) {
        return;
    }
    std::array<char, 256> buffer{};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    DrawText(x, y, colour, buffer.data());
}

SoundHandle LoadSound(const char* path) {
    if (run.soundReloads < run.soundCount &&
        run.sounds[std::size_t(run.soundReloads)].path == path) {
        return run.soundReloads++;
    }
    if (run.soundCount >= MaxSounds) {
        return -1;
    }
    Loaded& entry = run.sounds[std::size_t(run.soundCount)];
    entry.path = path;
    entry.backendId = run.backend->loadSound(Utf8(DataFile(path)).c_str());
    return entry.backendId >= 0 ? run.soundCount++ : -1;
}

void PlaySound(SoundHandle sound) {
    const Loaded* entry = Find(run.sounds, run.soundCount, sound);
    if (entry == nullptr) {
        return;
    }
    if (trace.On()) {
        trace.Text("P ").Text(entry->path).EndLine();
    }
    run.backend->playSound(entry->backendId);
}

void StopSound(SoundHandle sound) {
    const Loaded* entry = Find(run.sounds, run.soundCount, sound);
    if (entry == nullptr) {
        return;
    }
    if (trace.On()) {
        trace.Text("S ").Text(entry->path).EndLine();
    }
    run.backend->stopSound(entry->backendId);
}

int SoundState(SoundHandle sound) {
    const Loaded* entry = Find(run.sounds, run.soundCount, sound);
    return entry == nullptr ? -1 : run.backend->soundState(entry->backendId);
}

void GameOver(int score, int level, const char* ship) {
    const GameResult result{score, level, run.frameNumber, ship};
    ++run.gamesOver;
    if (run.record != nullptr) {
        const int number = int(run.record->games.size()) + 1;
        run.record->games.push_back({number, score, level, run.frameNumber, ship});
    }
    run.pendingGameOver = result;
}

void ShowingTitle(bool title) {
    run.title = title;
}

bool TitleShown() {
    return run.title;
}

ReplayPosition CurrentReplayPosition() {
    return {run.frameNumber, run.replayFrames, run.gamesOver,
            run.replay != nullptr ? int(run.replay->games.size()) : 0};
}

bool IsKeyDown(int scanCode) {
    return scanCode >= 0 && scanCode < 256 && run.keys[std::size_t(scanCode)] != 0;
}

} // namespace kit
