// src/kit/trace_writer.h: the trace's output. Lines are formatted without printf into a large
// buffer that goes out in big blocks; numbers read exactly as printf's %d, %llu, %.3f and %.6f.
// Every write is checked: after a failure nothing more is written and Failed() says so.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kit {

class TraceWriter {
  public:
    void Open(std::FILE* file); // nullptr: nothing is traced
    bool On() const {
        return file_ != nullptr && !failed_;
    }
    bool Failed() const {
        return failed_;
    }

    TraceWriter& Text(std::string_view text);
    TraceWriter& Int(long long value);
    TraceWriter& Fixed(double value, int precision); // as printf's %.<precision>f
    void EndLine();                                  // the line's '\n'
    bool Flush(); // writes out the buffer and flushes the file; false once any write failed

  private:
    void Reserve(std::size_t bytes); // writes out the buffer unless this much still fits
    void WriteOut();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::size_t used_ = 0;
    std::array<char, 256 * 1024> buffer_{};
};

// printf's %.<precision>f of value, into out (at least 400 bytes); returns the length.
std::size_t FormatFixed(char* out, double value, int precision);

} // namespace kit
