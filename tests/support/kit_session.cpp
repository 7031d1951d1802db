// kit_session.cpp -- the in-process headless kit for module tests.
#include "support/kit_session.h"

#include "kit/kit_setup.h"

#include <cstdlib>

namespace test {

// Starts the kit on its headless backend inside the test's folder and sends the trace to a memory
// stream. open_memstream brings buffer_ and size_ up to date only on a flush or close, so the
// readers call FlushTrace first. ClearTrace merely moves mark_, which leaves Trace able to return
// the whole text.
KitSession::KitSession(const GameDir& dir, const kit::Replay* keys, std::uint64_t seed,
                       kit::Replay* record)
    : previousDir_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.Path());
    trace_ = open_memstream(&buffer_, &size_);
    kit::Setup setup;
    setup.backend = &kit::headlessBackend;
    setup.seed = seed;
    setup.replay = keys;
    setup.record = record;
    setup.trace = trace_;
    kit::Start(setup);
}

KitSession::~KitSession() {
    kit::End();
    // The close still writes to the buffer, so it comes before the free, which open_memstream
    // leaves to the caller.
    std::fclose(trace_);
    std::free(buffer_);
    std::filesystem::current_path(previousDir_);
}

std::string KitSession::Trace() {
    kit::FlushTrace();
    return std::string(buffer_, size_);
}

void KitSession::ClearTrace() {
    kit::FlushTrace();
    mark_ = size_;
}

std::string KitSession::Since() {
    kit::FlushTrace();
    return std::string(buffer_ + mark_, size_ - mark_);
}

kit::Replay Keys(std::initializer_list<kit::ReplayRun> runs, std::uint64_t seed) {
    kit::Replay replay;
    replay.seed = seed;
    replay.runs.assign(runs);
    return replay;
}

} // namespace test
