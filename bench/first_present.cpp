// first_present.cpp -- preloaded by first_picture into the program measured: the first
// SDL_RenderPresent is passed on to SDL, then the time since FIRST_PRESENT_T0 (CLOCK_MONOTONIC
// nanoseconds, stamped just before exec) and the CPU time of the process so far (every thread)
// go to the file FIRST_PRESENT_OUT, and the process ends at once: its shutdown is not counted.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = std::getenv("FIRST_PRESENT_T0");
    const char* out = std::getenv("FIRST_PRESENT_OUT");
    if (start == nullptr || out == nullptr) {
        return;
    }
    const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - std::atoll(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.1f cpu_ms %.1f", double(ns) / 1e6, cpuMs);
    const int fd = open(out, O_WRONLY | O_TRUNC);
    if (fd >= 0) {
        if (write(fd, text, std::size_t(n)) != n) {
            _exit(3);
        }
        close(fd);
    }
    _exit(0);
}
