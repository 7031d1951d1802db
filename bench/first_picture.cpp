// first_picture.cpp -- time from exec to the first picture on screen, for any SDL program, without
// a hook in the program itself.
//   first_picture PROGRAM ARGS...   runs PROGRAM with libfirst_present.so preloaded and prints
//                                   first_picture_ms (wall: from just before exec until the
//                                   program's first SDL_RenderPresent returned; the program ends
//                                   there) and cpu_ms (the program's CPU time until then)
// Exits 1 when the program ended without presenting a picture.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The preload library lies beside this program.
std::string PreloadPath(const char* self) {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path = n > 0 ? std::string(buffer, std::size_t(n)) : std::string(self);
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) +
           "/libfirst_present.so";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_picture PROGRAM ARGS...\n");
        return 2;
    }
    const std::string preload = PreloadPath(argv[0]);
    char outName[] = "/tmp/first_picture_XXXXXX";
    const int out = mkstemp(outName);
    if (out < 0) {
        std::perror("first_picture");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("FIRST_PRESENT_OUT", outName, 1);
        setenv("FIRST_PRESENT_T0", std::to_string(MonotonicNs()).c_str(), 1);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "first_picture: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char text[64] = {};
    const ssize_t got = read(out, text, sizeof text - 1);
    close(out);
    unlink(outName);
    if (got <= 0) {
        std::fprintf(stderr, "first_picture: %s showed no picture\n", argv[1]);
        return 1;
    }
    std::printf("first_picture_ms %s\n", text);
    return 0;
}
