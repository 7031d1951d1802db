// assetgen OUTDIR: writes the game's pictures and sounds into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assetgen.h"

// Creates the output directory and lets WriteAllAssets fill it. The exit status is 2 for wrong
// usage and 1 when the directory or the assets fail.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    return WriteAllAssets(dir) ? 0 : 1;
}
