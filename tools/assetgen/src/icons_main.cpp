// iconsgen OUTDIR: writes the game's icons into OUTDIR.
#include <cstdio>

#include "icons.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconsgen OUTDIR\n");
        return 2;
    }
    return WriteIcons(argv[1]) ? 0 : 1;
}
