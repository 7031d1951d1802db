// src/kit/os/open_file.h: a C file closed when it goes out of scope, for the kit's readers.
#pragma once

#include <cstdio>

namespace kit {

struct OpenFile {
    std::FILE* f; // nullptr when the open failed
    ~OpenFile() {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
};

} // namespace kit
