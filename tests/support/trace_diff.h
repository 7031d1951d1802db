// tests/support/trace_diff.h: compares two traces line by line, reading each once and keeping only
// the current line, so a long trace costs no more memory than a short one.
#pragma once

#include <filesystem>
#include <istream>
#include <string>

namespace test {

// Empty when the traces are equal, else where they first differ:
// "F 812, line 40571: expected 'I data/es.png 10 20', got 'I data/es.png 10 21'".
std::string FirstTraceDifference(std::istream& expected, std::istream& actual);
std::string FirstTraceDifference(const std::string& expected, const std::string& actual);
std::string FirstTraceFileDifference(const std::filesystem::path& expected,
                                     const std::filesystem::path& actual);

} // namespace test
