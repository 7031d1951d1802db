// trace_diff.cpp -- the first difference between two traces, in constant memory.
#include "support/trace_diff.h"

#include <fstream>
#include <sstream>

namespace test {

namespace {

// Walks two traces in step, one line from each at a time, and describes the first place where they
// part. The string and file versions only open streams and pass them to the stream version, which
// remembers the latest "F " line to name the Frame in its message.
std::string Quoted(bool present, const std::string& line) {
    return present ? "'" + line + "'" : "<end of trace>";
}

} // namespace

std::string FirstTraceDifference(std::istream& expected, std::istream& actual) {
    std::string e, a;
    std::string frame = "before the first Frame";
    for (long line = 1;; ++line) {
        const bool moreE = bool(std::getline(expected, e));
        const bool moreA = bool(std::getline(actual, a));
        if (!moreE && !moreA) {
            return {};
        }
        // The flags are compared as well as the text, because a trace that has ended can leave the
        // same empty string as a blank line in the other.
        if (moreE != moreA || e != a) {
            return frame + ", line " + std::to_string(line) + ": expected " + Quoted(moreE, e) +
                   ", got " + Quoted(moreA, a);
        }
        // A last line without its newline is a difference too: traces must match byte for byte.
        if (expected.eof() != actual.eof()) {
            // getline meets the end while reading a line only if no newline closed it: "b" against
            // "b\n" has equal text, but eof is true for expected alone.
            return frame + ", line " + std::to_string(line) + ": the newline after it " +
                   (expected.eof() ? "is not expected" : "is missing");
        }
        // Updated after the comparison, so a differing "F " line is reported under the Frame
        // before it.
        if (e.rfind("F ", 0) == 0) {
            frame = e;
        }
    }
}

std::string FirstTraceDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    return FirstTraceDifference(e, a);
}

std::string FirstTraceFileDifference(const std::filesystem::path& expected,
                                     const std::filesystem::path& actual) {
    // Binary mode keeps line endings untranslated, so a stray carriage return counts as a
    // difference.
    std::ifstream e(expected, std::ios::binary), a(actual, std::ios::binary);
    if (!e) {
        return "cannot read " + expected.string();
    }
    if (!a) {
        return "cannot read " + actual.string();
    }
    return FirstTraceDifference(e, a);
}

} // namespace test
