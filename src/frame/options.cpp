// options.cpp -- the command line, through CLI11.
#include "frame/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#ifndef ZORBATHEX_VERSION
#define ZORBATHEX_VERSION "0.0.0"
#endif

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App app{"ZORBATHEX: a fixed-screen arcade shooter.", "zorbathex"};
    app.set_version_flag("--version", std::string("zorbathex ") + ZORBATHEX_VERSION);
    std::uint64_t seed = 0;
    auto* seedOption =
        app.add_option("--seed", seed, "seed of the random generator (default: from the clock)");
    auto* recordOption =
        app.add_option("--record", options.record, "write this session's replay to FILE at exit")
            ->type_name("FILE");
    auto* replayOption =
        app.add_option("--replay", options.replay, "play the replay FILE instead of the keyboard")
            ->type_name("FILE");
    app.add_option("--trace", options.trace,
                   "write one line per kit operation to OUT ('-' for standard output)")
        ->type_name("OUT");
    auto* headlessFlag =
        app.add_flag("--headless", options.headless, "no window, no sound, no pacing");
    headlessFlag->needs(replayOption);
    seedOption->excludes(replayOption);
    recordOption->excludes(replayOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        std::cerr << "zorbathex: " << error.what() << "\n" << app.help();
        exitCode = 2;
        return std::nullopt;
    }
    if (*seedOption) {
        options.seed = seed;
    }
    return options;
}
