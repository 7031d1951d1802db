// worker.h: a worker process's loop: claim a queued run, verify it with the game, record the
// verdict; a claim is kept alive while the game runs and goes back to the queue when the worker
// dies.
#pragma once

#include "store/store.h"
#include "verify/game_run.h"

#include <atomic>
#include <string>

struct WorkerConfig {
    GameSetup setup;
    GameLimits limits;
    std::string rules;     // the game's rules version
    int claimSeconds = 10; // a claim not renewed within this goes back to the queue
    int wakeFd = -1;       // readable when the service queued a run (its own workers only)
    int maxAttempts = 3;   // claims of one run before it is rejected as unverifiable
};

// Runs until stop is set (checked between runs: the run in hand is finished first); stopFd,
// when readable, cuts a wait short.
void RunWorker(Store& store, const WorkerConfig& config, const std::atomic<bool>& stop, int stopFd);
