// src/shared/fresh.h: a module's state put back as it was when the program started, for a new
// session in the running program (a replay watched from the title starts one).
#pragma once

#include <memory>

// Built again in place: value-initialised as a static is at start-up, and no temporary of the
// state's size on the stack.
template <typename State> void MakeFresh(State& state) {
    std::destroy_at(&state);
    std::construct_at(&state);
}
