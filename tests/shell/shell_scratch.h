#pragma once
// A private working directory for the shell's tests, a platform test session, and
// the fatal run-time error and program end turned into exceptions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "platform/testing.h"
#include "platform/window.h"

namespace zelt::shell_test {

namespace fs = std::filesystem;
namespace pt = plat::testing;

struct RunTimeError : std::runtime_error {
    explicit RunTimeError(int c) : std::runtime_error("run-time error " + std::to_string(c)), code(c) {}
    int code;
};

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs each test in a fresh empty directory, with a test session.
class ShellScratch : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "zelt-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        SetFatalReporter([](int code, const std::string&) { throw RunTimeError(code); });
        SetEndProgramHook([](int code) { throw RunTimeError(code); });
    }
    void TearDown() override {
        SetFatalReporter({});
        SetEndProgramHook({});
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    const fs::path& Dir() const { return dir_; }

    pt::Session session;

private:
    fs::path previous_, dir_;
};

}  // namespace zelt::shell_test
