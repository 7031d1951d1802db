// options.cpp -- the command line, through CLI11.
#include "frame/options.h"

#include "kit/keys.h"
#include "kit/replay.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#ifndef ZORBATHEX_VERSION
#define ZORBATHEX_VERSION "0.0.0"
#endif

namespace {

// --seed takes exactly what a replay file's seed line takes: empty when it does, else why not.
std::string SeedProblem(const std::string& text) {
    std::uint64_t seed = 0;
    return kit::ParseSeed(text, seed) ? std::string()
                                      : "must be a whole number from 0 to 18446744073709551615, "
                                        "not '" +
                                            kit::Printable(text, 24) + "'";
}

const CLI::Validator SeedNumber([](std::string& text) { return SeedProblem(text); }, "", "seed");

// An empty path would otherwise read as "option not given".
const CLI::Validator
    NonEmptyPath([](std::string& text) { return text.empty() ? "an empty path" : std::string(); },
                 "", "path");

// Two names of one file, also through links; the file need not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    // Absolute first, so "f" and "./f" resolve alike when f does not exist.
    const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a), error);
    const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b), error);
    return !error && canonicalA == canonicalB;
}

// The first two options that name one file, as "--x and --y", or empty.
std::string SharedFile(const Options& options) {
    const std::array<std::pair<const char*, const std::string*>, 3> files = {{
        {"--replay", &options.replay},
        {"--record", &options.record},
        {"--trace", &options.trace},
    }};
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const std::string& a = *files[i].second;
            const std::string& b = *files[j].second;
            // "-" for the trace is standard output, never a file.
            const bool stdoutTrace = files[j].second == &options.trace && b == "-";
            if (!a.empty() && !b.empty() && !stdoutTrace && SameFile(a, b)) {
                return std::string(files[i].first) + " and " + files[j].first;
            }
        }
    }
    return {};
}

// The controls, a line each, from the one table of keys.
std::string ControlsHelp() {
    std::string help = "Controls (keyboard / game controller):\n";
    const kit::KeyNames defaults = kit::DefaultKeyNames();
    for (const kit::ControlLine& line : kit::ControlLines) {
        std::string keys = kit::ControlKeys(line, defaults);
        keys.resize(std::max(keys.size() + 2, std::size_t{40}), ' ');
        help += "  " + keys + line.does + "\n";
    }
    return help +
           "Z, X, R and the arrows can be bound to other keys in settings.txt, which also keeps "
           "the volume,\nthe fullscreen switch and the scaling; the README describes it.";
}

// Found before CLI11 reads the line: "--trace=" with nothing after the '=' (CLI11 would take the
// next argument as the value), and a seed that is no number (the browser build, which passes the
// page's ?seed= on, catches no exception, so CLI11's refusal would end it without a word).
std::string EarlyProblem(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        for (const char* option : {"--seed=", "--record=", "--replay=", "--trace=", "--verify="}) {
            if (argument == option) {
                return std::string(argument.substr(0, argument.size() - 1)) + ": an empty value";
            }
        }
        const bool seedNext = argument == "--seed" && i + 1 < argc;
        if (seedNext || argument.starts_with("--seed=")) {
            const std::string problem =
                SeedProblem(seedNext ? argv[i + 1] : std::string(argument.substr(7)));
            if (!problem.empty()) {
                return "--seed: " + problem;
            }
        }
    }
    return {};
}

// The help or the version on standard output; 1 when it could not be written (a full disk, a
// closed pipe), else 0.
int Print(const std::string& text) {
    std::cout << text << std::flush;
    if (!std::cout) {
        std::fprintf(stderr, "zorbathex: cannot write to standard output\n");
        return 1;
    }
    return 0;
}

} // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App app{"ZORBATHEX: a fixed-screen arcade shooter.", "zorbathex"};
    app.footer(ControlsHelp());
    app.set_version_flag("--version", std::string("zorbathex ") + ZORBATHEX_VERSION);
    std::string seedText;
    auto* seedOption =
        app.add_option("--seed", seedText, "seed of the random generator (default: from the clock)")
            ->type_name("N")
            ->check(SeedNumber);
    auto* recordOption =
        app.add_option("--record", options.record, "write this session's replay to FILE at exit")
            ->type_name("FILE")
            ->check(NonEmptyPath);
    auto* replayOption =
        app.add_option("--replay", options.replay, "play the replay FILE instead of the keyboard")
            ->type_name("FILE")
            ->check(NonEmptyPath);
    auto* traceOption =
        app.add_option("--trace", options.trace,
                       "write one line per kit operation to OUT ('-' for standard output)")
            ->type_name("OUT")
            ->check(NonEmptyPath);
    auto* headlessFlag =
        app.add_flag("--headless", options.headless, "no window, no sound, no pacing");
    auto* verifyOption =
        app.add_option("--verify", options.verify,
                       "play the replay FILE headless from an empty best record, touching no "
                       "file of the player's, and print each game's result as a JSON line")
            ->type_name("FILE")
            ->check(NonEmptyPath);
    auto* portableFlag =
        app.add_flag("--portable", options.portable,
                     "keep everything in data/ of the working folder, whatever else it holds");
    auto* installedFlag =
        app.add_flag("--installed", options.installed,
                     "use the installed data and the user's folder, even beside a data/");
    portableFlag->excludes(installedFlag);
    headlessFlag->needs(replayOption);
    seedOption->excludes(replayOption);
    recordOption->excludes(replayOption);
    for (CLI::Option* other : {seedOption, recordOption, replayOption, traceOption, headlessFlag}) {
        verifyOption->excludes(other);
    }
    if (const std::string problem = EarlyProblem(argc, argv); !problem.empty()) {
        std::cerr << "zorbathex: " << problem << "\n" << app.help();
        exitCode = 2;
        return std::nullopt;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        exitCode = Print(app.help());
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        exitCode = Print(app.version() + "\n");
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        std::cerr << "zorbathex: " << error.what() << "\n" << app.help();
        exitCode = 2;
        return std::nullopt;
    }
    if (const std::string shared = SharedFile(options); !shared.empty()) {
        std::cerr << "zorbathex: " << shared << " name the same file\n" << app.help();
        exitCode = 2;
        return std::nullopt;
    }
    if (*seedOption) {
        std::uint64_t seed = 0;
        kit::ParseSeed(seedText, seed);
        options.seed = seed;
    }
    return options;
}
