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
#include "support/scratch_folder.h"

namespace zelt::shell_test {

namespace fs = std::filesystem;
namespace pt = plat::testing;

struct RunTimeError : std::runtime_error {
    explicit RunTimeError(int c) : std::runtime_error("run-time error " + std::to_string(c)), code(c) {}
    int code;
};

using test_support::ReadAll;
using test_support::WriteAll;

// Runs each test in a fresh empty directory, with a test session.
class ShellScratch : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = test_support::MakeScratchFolder("zelt-shell");
        fs::current_path(dir_);
        SetFatalReporter([](int code, const std::string&) { throw RunTimeError(code); });
        SetEndProgramHook([](int code) { throw RunTimeError(code); });
    }
    void TearDown() override {
        SetFatalReporter({});
        SetEndProgramHook({});
        fs::current_path(previous_);
        test_support::RemoveScratchFolder(dir_);
    }
    const fs::path& Dir() const { return dir_; }

    pt::Session session;

private:
    fs::path previous_, dir_;
};

}  // namespace zelt::shell_test
