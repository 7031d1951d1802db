// no_net.cpp: the systems whose own network backend is not written yet (the browser and Windows
// builds) play offline: their requests go to the null backend.
#include "kit/net.h"

namespace kit {

const NetBackend& SystemNet() {
    return nullNet;
}

} // namespace kit
