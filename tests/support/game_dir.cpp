// game_dir.cpp -- scratch folders and headless runs of the game binary.
#include "support/game_dir.h"

#include "data/data_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace {

// Low byte first, as WAV files want it, whatever the byte order of the machine: 258 becomes the
// bytes 2 and 1.
void Put16(std::string& out, int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Lengths are in Frames. A test can change an entry before handing the map to GameDir, where a
// negative length leaves that file out.
std::map<std::string, int> DefaultSoundFrames() {
    return {{"shot.wav", 10},   {"bomb.wav", 40},  {"exshot.wav", 30},
            {"quorv.wav", 120}, {"bgm0.wav", 600}, {"bgm1.wav", 600},
            {"bgm2.wav", 600},  {"bgm3.wav", 600}, {"bgm4.wav", 600}};
}

void WriteWav(const std::filesystem::path& path, int frames) {
    // 600 samples a second: ten mono 16-bit samples a Frame.
    const std::uint32_t rate = 600;
    // Ten samples of two bytes for each Frame: the 10 Frames of shot.wav make 200 bytes.
    const std::uint32_t dataBytes = std::uint32_t(frames) * 10 * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes plus the samples, so
    // 236 for 200 bytes of samples in a file of 244.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    out.append(dataBytes, '\0');
    std::ofstream(path, std::ios::binary) << out;
}

GameDir::GameDir(const std::map<std::string, int>& soundFrames) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorbathex-XXXXXX").string();
    // mkdtemp creates the folder and writes its final name over the X's in this same buffer, so
    // pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
    std::filesystem::create_directories(path_ / "data");
    for (const char* image : data_files::Images) {
        // Only the word "image", not picture data: enough for a check that the file is there, not
        // for decoding it.
        std::ofstream(path_ / image, std::ios::binary) << "image";
    }
    for (const auto& [name, frames] : soundFrames) {
        if (frames >= 0) {
            WriteWav(path_ / "data" / name, frames);
        }
    }
}

GameDir::~GameDir() {
    std::error_code ignored;
    // Files can't be deleted from a folder without write permission, so a test that took it away
    // from data would leave the folder behind. The error_code forms keep the destructor from
    // throwing.
    std::filesystem::permissions(path_ / "data", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Replaces an existing file. The folder must exist already, since opening a stream creates none.
void GameDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(path_ / relative, std::ios::binary) << bytes;
}

std::string GameDir::ReadFile(const std::string& relative) const {
    return Slurp(path_ / relative);
}

// The redirection is opened after the cd, so stderr.txt lands in the scratch folder. The command
// can name the binary as "$GAME". The paths stand in single quotes and so must not contain one.
RunResult RunShell(const GameDir& dir, const std::string& command) {
    const std::string line = "cd '" + dir.Path().string() + "' && GAME='" + ZORBATHEX_EXE +
                             "' && { " + command + " ; } 2> stderr.txt";
    RunResult result;
    const int raw = std::system(line.c_str());
    // An exit code counts only if the shell ended normally; a shell ended by a signal, or one that
    // could not be started, gives -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = dir.ReadFile("stderr.txt");
    return result;
}

RunResult RunGame(const GameDir& dir, const std::string& arguments) {
    return RunShell(dir, "\"$GAME\" " + arguments);
}

RunResult RunHeadless(const GameDir& dir, const std::string& replay) {
    dir.WriteFile("run.replay", replay);
    RunResult result = RunGame(dir, "--headless --replay run.replay --trace trace.txt");
    result.trace = dir.ReadFile("trace.txt");
    return result;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = bool(std::getline(e, le));
        const bool moreA = bool(std::getline(a, la));
        if (!moreE && !moreA) {
            return "no difference";
        }
        if (le != la || moreE != moreA) {
            return "line " + std::to_string(line) + ": expected '" + (moreE ? le : "<end>") +
                   "', got '" + (moreA ? la : "<end>") + "'";
        }
    }
}

// The newline at the end of head keeps Frame 1 from matching Frame 10, and the one searched for
// before it ties the match to a line start. The first header has no newline before it, hence the
// separate compare. An absent Frame gives an empty string, as does one with no lines.
std::string FrameOf(const std::string& trace, int frame) {
    const std::string head = "F " + std::to_string(frame) + "\n";
    std::size_t start = 0;
    if (trace.compare(0, head.size(), head) != 0) {
        start = trace.find("\n" + head);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    start += head.size();
    // Starts at the header's own newline, so that a Frame with no lines ends at once: in "F 1", "F
    // 2" the match is at 3 and start is 4, giving length 0. The + 1 keeps the last line's newline.
    const std::size_t end = trace.find("\nF ", start - 1);
    return trace.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

} // namespace test
