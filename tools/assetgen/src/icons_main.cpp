// iconsgen OUTDIR [SIZE...]: writes the game's icons into OUTDIR, at the desktops' sizes or at the
// sizes given (the web page's manifest asks for larger ones).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "icons.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: iconsgen OUTDIR [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 1 || size > 4096) {
            std::fprintf(stderr, "iconsgen: '%s' is not a size from 1 to 4096\n", argv[i]);
            return 2;
        }
        sizes.push_back(int(size));
    }
    return WriteIcons(argv[1], sizes.empty() ? IconSizes() : sizes) ? 0 : 1;
}
