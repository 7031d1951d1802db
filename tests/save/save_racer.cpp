// save_racer -- one copy of the game saving its result, for the tests that race two of them:
//   save_racer FOLDER SCORE LEVEL slow|fast|failing
// In FOLDER (which holds data/), saves SCORE and LEVEL as the game does after a game over, trying
// again as later Frames would until the file holds it. A slow racer stops once it holds the lock
// and has decided what to write, and goes on when the file "go" appears; a fast racer announces
// with "fast-waiting" that it is about to take the lock. A failing racer finds its temporary
// file's name taken by a folder, so that no write can succeed, saves on 100 Frames in a row and
// prints how many writes it tried and how many milliseconds that took.
#include "kit/os/safe_file_testing.h"
#include "save/save_file.h"
#include "shared/game_record.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void Touch(const char* name) {
    std::ofstream(name) << "";
}

void PauseUntilGo() {
    Touch("slow-paused");
    // Waits for the test's signal, not for a time; the bound only ends a test that broke.
    for (int i = 0; i < 60000 && !std::filesystem::exists("go"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void AnnounceLock() {
    Touch("fast-waiting");
}

int writesTried = 0;

void CountWrite() {
    ++writesTried;
}

int SaveFailing() {
    const std::string temporary = "data/save.dat." + std::to_string(getpid()) + ".tmp";
    std::filesystem::create_directories(temporary + "/taken");
    kit::safe_file_testing::SetBeforeWrite(CountWrite);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 100; ++frame) {
        SaveResult();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%d %lld\n", writesTried,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    std::filesystem::current_path(argv[1]);
    score = std::atoi(argv[2]);
    Level = std::atoi(argv[3]);
    const std::string mode = argv[4];
    if (mode == "failing") {
        return SaveFailing();
    }
    if (mode == "slow") {
        kit::safe_file_testing::SetBeforeWrite(PauseUntilGo);
    } else {
        kit::safe_file_testing::SetBeforeLock(AnnounceLock);
    }
    // The bound only ends a test that broke; each try is a Frame of the game.
    for (int frame = 0; frame < 60000 && !SaveResult(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
