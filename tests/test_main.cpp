// Test entry: headless Qt, set up before any test (and before test discovery).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/application.h"
#include "platform/testing.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string runtime = "/tmp/zelt-test-runtime-" + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    plat::Application app(argc, argv);
    // A scripted modal that went wrong fails the running test (the layer then throws).
    plat::testing::SetFailureHook([](const std::string& message) { ADD_FAILURE() << message; });
    return RUN_ALL_TESTS();
}
