// bench_update.cpp -- the update at max load and on a long busy replay, and the heap allocations of
// every headless Frame by phase (title, play, dead). The replay comes from ZORBATHEX_BENCH_REPLAY;
// the working folder must hold data/.
#include "alloc_count.h"
#include "max_load.h"

#include "frame/frame.h"
#include "kit/kit.h"
#include "kit/kit_setup.h"
#include "player/player.h"
#include "seams/seams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>
#include <vector>

namespace {

// This thread's CPU time: the machine may be busy with other work, and waiting is not our cost.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartHeadless(const kit::Replay* replay) {
    kit::Setup setup;
    setup.seed = replay != nullptr ? replay->seed : 1;
    setup.replay = replay;
    kit::Start(setup);
    StartGame();
}

void BM_UpdateMaxLoad(benchmark::State& state) {
    StartHeadless(nullptr);
    std::vector<double> samples;
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillEveryPool();
        objects = LiveObjects();
        state.ResumeTiming();
        const double start = ThreadMicros();
        UpdateFrame();
        samples.push_back(ThreadMicros() - start);
    }
    state.counters["median_us"] = Median(samples);
    state.counters["max_us"] = *std::max_element(samples.begin(), samples.end());
    state.counters["objects"] = objects; // alive when the timed update starts
    kit::End();
}
BENCHMARK(BM_UpdateMaxLoad)->Unit(benchmark::kMicrosecond)->Iterations(2000);

kit::Replay LoadBenchReplay(benchmark::State& state) {
    const char* path = std::getenv("ZORBATHEX_BENCH_REPLAY");
    std::ifstream in(path != nullptr ? path : "", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto replay = kit::ParseReplay(text.str(), "bench", error);
    if (!replay) {
        state.SkipWithError("set ZORBATHEX_BENCH_REPLAY to a replay file");
        return {};
    }
    return *replay;
}

enum Phase { Title, Play, Dead, Phases };
constexpr std::array<const char*, Phases> PhaseNames = {"title", "play", "dead"};

struct FrameSample {
    double updateUs = 0;
    int live = 0;
};

// One pass over the replay as the headless game runs it, untraced. Each Frame's update is timed
// (CPU time of this thread) with the objects alive after it; allocations are counted from one
// Frame's start to the next.
void BM_BusyReplay(benchmark::State& state) {
    const kit::Replay replay = LoadBenchReplay(state);
    if (replay.runs.empty()) {
        return;
    }
    std::vector<FrameSample> frames;
    std::array<std::uint64_t, Phases> frameCount{}, allocations{}, framesAllocating{};
    for (auto _ : state) {
        frames.clear();
        frames.reserve(4'000'000);
        frameCount = allocations = framesAllocating = {};
        StartHeadless(&replay);
        std::uint64_t before = Allocations();
        bool first = true;
        while (kit::BeginFrame()) {
            const GameState stateBefore = seams::CurrentGameState();
            const double start = ThreadMicros();
            UpdateFrame();
            const double us = ThreadMicros() - start;
            DrawFrame();
            Phase phase = Title;
            if (seams::CurrentGameState() == GameState::Play) {
                phase = IsPlayerAlive() ? Play : Dead;
            } else if (stateBefore == GameState::Play) {
                phase = Dead; // the Frame whose R went back to the title
            }
            frames.push_back({us, phase == Play ? LiveObjects() : 0});
            const std::uint64_t now = Allocations();
            // The first Frame sets up what lasts (the C library's buffers): not a per-Frame cost.
            if (!first) {
                ++frameCount[phase];
                allocations[phase] += now - before;
                framesAllocating[phase] += now != before ? 1 : 0;
            }
            first = false;
            before = Allocations();
        }
        kit::End();
    }
    // The busiest Frames: the 1 % of play Frames with the most live objects.
    std::vector<FrameSample> busiest = frames;
    std::sort(busiest.begin(), busiest.end(),
              [](const FrameSample& a, const FrameSample& b) { return a.live > b.live; });
    busiest.resize(std::max<std::size_t>(1, busiest.size() / 100));
    std::vector<double> busyUs, allUs;
    for (const FrameSample& f : busiest) {
        busyUs.push_back(f.updateUs);
    }
    for (const FrameSample& f : frames) {
        allUs.push_back(f.updateUs);
    }
    state.counters["frames"] = double(frames.size());
    state.counters["busy_live"] = busiest.back().live;
    state.counters["busy_median_us"] = Median(busyUs);
    state.counters["busy_max_us"] = *std::max_element(busyUs.begin(), busyUs.end());
    state.counters["all_median_us"] = Median(allUs);
    for (int p = 0; p < Phases; ++p) {
        const std::string name = PhaseNames[std::size_t(p)];
        const double n = double(std::max<std::uint64_t>(1, frameCount[std::size_t(p)]));
        state.counters[name + "_frames"] = double(frameCount[std::size_t(p)]);
        state.counters[name + "_allocs_per_frame"] = double(allocations[std::size_t(p)]) / n;
        state.counters[name + "_frames_allocating"] = double(framesAllocating[std::size_t(p)]);
    }
}
BENCHMARK(BM_BusyReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
