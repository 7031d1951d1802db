// null_net.cpp: the backend of runs with no network (headless runs, verification, tests): each
// request is answered "no network" at the next take, in order.
#include "kit/net.h"

#include <deque>

namespace kit {
namespace {

std::deque<int> unanswered;
int lastId = 0;

bool Start() {
    unanswered.clear();
    return true;
}

void Stop() {
    unanswered.clear();
}

int Send(const NetRequest&) {
    unanswered.push_back(++lastId);
    return lastId;
}

bool Take(NetAnswer& answer) {
    if (unanswered.empty()) {
        return false;
    }
    answer = {unanswered.front(), 0, {}, "no network in this run"};
    unanswered.pop_front();
    return true;
}

} // namespace

const NetBackend nullNet = {"none", Start, Stop, Send, Take};

} // namespace kit
