// net_stall.cpp -- the network against a stalled scores service: a service on loopback that
// takes connections and never answers, with requests to it in flight the whole time, against no
// request at all. A loop paced at 60 Frames a second as the window's (a sleep to just before the
// Frame, then a spin) takes the answers between Frames as the game does; the two cases alternate
// every second, side by side in one run.
//   net_stall [SECONDS]   (default 20) prints how late the Frames start in each case, and the
//                         time of the answers' take between Frames.
#include "kit/net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    std::vector<double> lateUs;
    std::vector<double> takeUs;
};

double At(std::vector<double>& values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty()
               ? 0
               : values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    // The stalled service: connections wait in the backlog, never accepted, never answered.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "net_stall: no loopback socket\n");
        return 1;
    }
    const kit::NetBackend& net = kit::SystemNet();
    net.start();
    kit::NetRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v1/scores";
    request.timeoutMs = 2000;
    request.tries = 1;

    Figures idle, stalled;
    const auto frame = std::chrono::microseconds(16667);
    auto next = Clock::now();
    int inFlight = 0;
    for (int f = 0; f < seconds * 60; ++f) {
        const bool stalling = (f / 60) % 2 == 1;
        Figures& figures = stalling ? stalled : idle;
        // Between Frames: the answers in, and requests kept in flight while stalling.
        const auto before = Clock::now();
        kit::NetAnswer answer;
        while (net.take(answer)) {
            --inFlight;
        }
        figures.takeUs.push_back(Us(Clock::now() - before));
        while (stalling && inFlight < 4) {
            net.send(request);
            ++inFlight;
        }
        // The window's pacing: a sleep to 80 us before the Frame, then a spin.
        next += frame;
        const auto wake = next - std::chrono::microseconds(80);
        if (Clock::now() < wake) {
            std::this_thread::sleep_until(wake);
        }
        while (Clock::now() < next) {
        }
        figures.lateUs.push_back(Us(Clock::now() - next));
        // A Frame's worth of work.
        volatile double sum = 0;
        for (int i = 0; i < 20000; ++i) {
            sum = sum + i * 0.5;
        }
    }
    net.stop();
    close(listener);
    std::printf("case, frames, start late p50 / p99 / max (us), answers' take p50 / max (us)\n");
    for (auto [name, figures] : {std::pair{"no request", &idle}, {"stalled service", &stalled}}) {
        std::printf("%s, %zu, %.1f / %.1f / %.1f, %.2f / %.2f\n", name, figures->lateUs.size(),
                    At(figures->lateUs, 0.5), At(figures->lateUs, 0.99), At(figures->lateUs, 1.0),
                    At(figures->takeUs, 0.5), At(figures->takeUs, 1.0));
    }
    return 0;
}
