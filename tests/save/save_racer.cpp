// save_racer -- one copy of the game saving its result, for the tests that race two of them:
//   save_racer FOLDER SCORE LEVEL slow|fast
// In FOLDER (which holds data/), saves SCORE and LEVEL as the game does after a game over. A slow
// racer stops once it holds the lock and has decided what to write, and goes on when the file
// "go" appears; a fast racer announces with "fast-waiting" that it is about to take the lock.
#include "kit/os/safe_file_testing.h"
#include "save/save_file.h"
#include "shared/game_record.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return 2;
    }
    std::filesystem::current_path(argv[1]);
    score = std::atoi(argv[2]);
    Level = std::atoi(argv[3]);
    if (std::string(argv[4]) == "slow") {
        kit::safe_file_testing::SetBeforeWrite(PauseUntilGo);
    } else {
        kit::safe_file_testing::SetBeforeLock(AnnounceLock);
    }
    SaveResult();
    return 0;
}
