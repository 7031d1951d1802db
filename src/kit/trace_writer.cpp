// trace_writer.cpp -- the trace's buffer and number formatting.
#include "kit/trace_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace kit {

namespace {
// The longest number: a double's whole digits (up to 309), a point and the decimals.
constexpr std::size_t NumberBytes = 400;
} // namespace

std::size_t FormatFixed(char* out, double value, int precision) {
    // Fixed notation with a precision rounds the exact binary value to nearest, ties to even,
    // as glibc's printf does; the sign of a negative zero and of values rounding to zero is
    // kept, and nan and inf are spelled as printf spells them.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto result =
        std::to_chars(out, out + NumberBytes, value, std::chars_format::fixed, precision);
    return std::size_t(result.ptr - out);
#else
    // A standard library without the floating-point to_chars (emscripten's): its printf rounds
    // the exact value the same way, and the browser build's replay test holds it to that.
    const int length = std::snprintf(out, NumberBytes, "%.*f", precision, value);
    return length > 0 ? std::size_t(length) : 0;
#endif
}

void TraceWriter::Open(std::FILE* file) {
    file_ = file;
    failed_ = false;
    used_ = 0;
}

void TraceWriter::WriteOut() {
    if (used_ > 0 && !failed_ && std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
        failed_ = true;
    }
    used_ = 0;
}

void TraceWriter::Reserve(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) {
        WriteOut();
    }
}

TraceWriter& TraceWriter::Text(std::string_view text) {
    if (text.size() > buffer_.size() / 2) {
        // Longer than any line the game draws: straight out, in order.
        WriteOut();
        if (!failed_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            failed_ = true;
        }
        return *this;
    }
    Reserve(text.size());
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
}

TraceWriter& TraceWriter::Int(long long value) {
    Reserve(NumberBytes);
    char* start = buffer_.data() + used_;
    used_ += std::size_t(std::to_chars(start, start + NumberBytes, value).ptr - start);
    return *this;
}

TraceWriter& TraceWriter::Fixed(double value, int precision) {
    Reserve(NumberBytes);
    used_ += FormatFixed(buffer_.data() + used_, value, precision);
    return *this;
}

void TraceWriter::EndLine() {
    Reserve(1);
    buffer_[used_++] = '\n';
}

bool TraceWriter::Flush() {
    if (file_ == nullptr) {
        return true;
    }
    WriteOut();
    if (!failed_ && std::fflush(file_) != 0) {
        failed_ = true;
    }
    return !failed_;
}

} // namespace kit
