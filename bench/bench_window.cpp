// bench_window.cpp -- the game's own drawing in a real window, measured per Frame.
//   bench_window maxload FRAMES      the state with every pool full, drawn FRAMES times (paced)
//   bench_window scene               prints the trace of that Frame's draws, for minimal_sdl
//   bench_window replay FILE FRAMES  plays the first FRAMES Frames of a replay in the window
//   bench_window picture FILE N HOLD plays N Frames of a replay, then draws the N-th Frame's
//   picture
//                                    HOLD more times, printing "holding" when it starts (to take
//                                    a screenshot of the window and compare two builds' pictures)
// Prints cpu_ms_per_frame (the whole process, renderer threads included, pacing too) and the heap
// allocations per Frame, both after a warm-up.
#include "alloc_count.h"
#include "cpu_time.h"
#include "max_load.h"

#include "frame/frame.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int WarmUp = 60;

kit::Replay Idle(int frames) {
    kit::Replay replay;
    replay.seed = 1;
    replay.runs.push_back({std::uint32_t(frames), 0});
    return replay;
}

bool Start(const kit::Backend* backend, const kit::Replay* replay, std::FILE* trace) {
    kit::Setup setup;
    setup.backend = backend;
    setup.seed = replay->seed;
    setup.replay = replay;
    setup.trace = trace;
    if (!kit::Start(setup)) {
        return false;
    }
    StartGame();
    return true;
}

void Report(const std::vector<std::uint64_t>& allocations, double cpuMs) {
    std::vector<std::uint64_t> sorted = allocations;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (const std::uint64_t a : allocations) {
        total += double(a);
    }
    const double n = double(std::max<std::size_t>(1, allocations.size()));
    std::printf("cpu_ms_per_frame %.3f allocs_per_frame_mean %.2f allocs_per_frame_median %llu\n",
                cpuMs / n, total / n,
                static_cast<unsigned long long>(sorted.empty() ? 0 : sorted[sorted.size() / 2]));
}

std::vector<std::uint64_t> allocations;
double cpuStart = 0;
int frame = 0;
std::uint64_t before = 0;
void (*work)() = nullptr;

// One Frame of the platform's loop; what the previous Frame allocated, its picture's showing
// included, is counted here.
std::vector<double> starts; // ms

double WallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

void MeasuredFrame() {
    const std::uint64_t now = Allocations();
    if (frame >= WarmUp) {
        starts.push_back(WallMs());
    }
    if (++frame == WarmUp) {
        cpuStart = ProcessCpuMs();
        allocations.reserve(100000);
        starts.reserve(100000);
    } else if (frame > WarmUp) {
        allocations.push_back(now - before);
    }
    before = Allocations();
    work();
}

void Measure(void (*frameWork)()) {
    work = frameWork;
    before = Allocations();
    kit::RunLoop(MeasuredFrame);
    Report(allocations, ProcessCpuMs() - cpuStart);
    // How evenly the Frames start: the spacing of the pictures shown.
    double sum = 0, squares = 0;
    const std::size_t n = starts.size() > 1 ? starts.size() - 1 : 1;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        sum += starts[i] - starts[i - 1];
    }
    const double mean = sum / double(n);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        squares += (starts[i] - starts[i - 1] - mean) * (starts[i] - starts[i - 1] - mean);
    }
    std::printf("interval_ms_mean %.3f interval_ms_sd %.3f\n", mean,
                std::sqrt(squares / double(n)));
}

int played = 0, toPlay = 0;

void PlayThenHold() {
    if (played < toPlay) {
        ++played;
        RunFrame();
        return;
    }
    if (played++ == toPlay) {
        std::printf("holding\n");
        std::fflush(stdout);
    }
    DrawFrame();
}

// The first frames Frames of replay.
kit::Replay Head(const kit::Replay& replay, std::uint32_t frames) {
    kit::Replay head;
    head.seed = replay.seed;
    for (std::uint32_t left = frames; const kit::ReplayRun& run : replay.runs) {
        if (left == 0) {
            break;
        }
        head.runs.push_back({std::min(run.count, left), run.keys});
        left -= head.runs.back().count;
    }
    return head;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scene") {
        const kit::Replay replay = Idle(1);
        Start(&kit::headlessBackend, &replay, stdout);
        FillEveryPool();
        std::printf("# the scene\n");
        kit::BeginFrame();
        DrawFrame();
        kit::End();
        return 0;
    }
    if (mode == "maxload" && argc == 3) {
        const kit::Replay replay = Idle(WarmUp + std::atoi(argv[2]));
        if (!Start(&kit::sdlBackend, &replay, nullptr)) {
            return 1;
        }
        FillEveryPool();
        Measure(DrawFrame);
        kit::End();
        return 0;
    }
    if ((mode == "replay" && argc == 4) || (mode == "picture" && argc == 5)) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto replay = kit::ParseReplay(text.str(), argv[2], error);
        if (!replay) {
            std::fprintf(stderr, "bench_window: %s\n", error.c_str());
            return 2;
        }
        const auto frames = std::uint32_t(std::atoi(argv[3]));
        const auto hold = mode == "picture" ? std::uint32_t(std::atoi(argv[4])) : 0u;
        // The replay's own keys past the first frames are never read while holding.
        kit::Replay head = Head(*replay, frames);
        head.runs.push_back({hold, 0});
        if (!Start(&kit::sdlBackend, &head, nullptr)) {
            return 1;
        }
        if (mode == "picture") {
            toPlay = int(frames);
            Measure(PlayThenHold);
        } else {
            Measure(RunFrame);
        }
        kit::End();
        return 0;
    }
    std::fprintf(stderr, "usage: bench_window maxload FRAMES | scene | replay FILE FRAMES | "
                         "picture FILE N HOLD\n");
    return 2;
}
