// src/kit/os/platform.h: what Windows does differently, behind calls that do nothing special
// elsewhere: the command line and file names as UTF-8, a console for a program built as a window
// program, and output written byte for byte.
#pragma once

#include <cstdio>
#include <filesystem>

namespace kit {

// First thing in main. On Windows: replaces argv with the arguments as UTF-8, and sends standard
// output and error where the user sees them (the console the program was started from, else a
// message box at exit). Elsewhere nothing.
void PreparePlatform(int& argc, char**& argv);

std::filesystem::path PathFromUtf8(const char* text);

// Once the command line is read: a write to a closed pipe (--trace - | head) fails with an error
// the writer handles instead of ending the program, and a hang-up (a closed terminal) ends it as
// SIGTERM does, which a window turns into closing it (the recording is written). Nothing on
// Windows.
void HandleSignals();

// For a message box that runs its own loop, which never reads the quit SDL turns SIGTERM and
// SIGINT into: while the object lives they end the program at once.
class StopSignalsEndAtOnce {
  public:
    StopSignalsEndAtOnce();
    ~StopSignalsEndAtOnce();
    StopSignalsEndAtOnce(const StopSignalsEndAtOnce&) = delete;
    StopSignalsEndAtOnce& operator=(const StopSignalsEndAtOnce&) = delete;

  private:
    void (*term_)(int) = nullptr;
    void (*interrupt_)(int) = nullptr;
};

// std::fopen for a UTF-8 file name (Windows' narrow calls take the ANSI code page instead).
std::FILE* OpenUtf8(const char* path, const char* mode);

// No newline translation on this stream (Windows turns "\n" into "\r\n" in text mode).
void SetBinary(std::FILE* file);

} // namespace kit
