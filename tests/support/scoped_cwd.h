// tests/support/scoped_cwd.h: moves the working folder for the life of the object.
#pragma once

#include <filesystem>

namespace test {

class ScopedCwd {
  public:
    explicit ScopedCwd(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() {
        std::filesystem::current_path(previous_);
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

  private:
    std::filesystem::path previous_;
};

} // namespace test
