// tests/support/game_dir.h: a scratch working folder for a game run, with a data/ folder whose
// images are placeholders and whose sounds last a chosen number of Frames.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test {

// Default sound lengths in Frames, by file name under data/.
std::map<std::string, int> DefaultSoundFrames();

class GameDir {
  public:
    // Creates the folder with every image and sound; a sound length of -1 leaves that file out.
    explicit GameDir(const std::map<std::string, int>& soundFrames = DefaultSoundFrames());
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::filesystem::path& Path() const {
        return path_;
    }
    std::filesystem::path Data(const std::string& name) const {
        return path_ / "data" / name;
    }
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

// Writes a PCM WAV lasting exactly `frames` Frames of 1/60 s.
void WriteWav(const std::filesystem::path& path, int frames);

struct RunResult {
    int status = -1;
    std::string trace;
    std::string err;
};

// Runs the game headless in dir on the replay text (header and seed included), tracing.
RunResult RunHeadless(const GameDir& dir, const std::string& replay);
// Runs the game binary with these arguments in dir; returns status and stderr.
RunResult RunGame(const GameDir& dir, const std::string& arguments);
// Runs a shell command in dir with $GAME set to the game binary; returns status and stderr.
RunResult RunShell(const GameDir& dir, const std::string& command);

// The first line where two traces differ, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual);

// The lines of a trace that follow "F n" up to the next "F" line.
std::string FrameOf(const std::string& trace, int frame);

} // namespace test
