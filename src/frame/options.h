// src/frame/options.h: the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    std::optional<std::uint64_t> seed;
    std::string record; // empty: not recording
    std::string replay; // empty: play from the keyboard
    std::string trace;  // empty: no trace; "-": standard output
    std::string verify; // empty: no verification run
    bool headless = false;
    bool portable = false;  // data/ in the working folder, whatever it holds
    bool installed = false; // the installed data and the user's folder, never data/ here
};

// Parses argv. On --help or --version prints and sets exitCode 0 (1 when that cannot be written);
// on a bad command line prints one line and the usage to stderr and sets exitCode 2. Empty when
// the program should stop there.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);
