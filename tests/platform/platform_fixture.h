#pragma once
// A test session with one small top-level window, and a way to catch what the
// layer reports as a failed script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/window.h"

namespace plat_test {

namespace pt = plat::testing;

// Records the failures reported while it lives instead of failing the test.
class CaughtFailures {
public:
    CaughtFailures() : before_(pt::SetFailureHook([this](const std::string& m) { messages.push_back(m); })) {}
    ~CaughtFailures() { pt::SetFailureHook(before_); }
    std::vector<std::string> messages;

private:
    pt::FailureHook before_;
};

// A window that writes down what happens to it.
class LogWindow : public plat::Window {
public:
    LogWindow(plat::Window* parent, std::string name, std::vector<std::string>* log)
        : plat::Window(parent), name_(std::move(name)), log_(log) {}
    void Paint(plat::Surface& s) override {
        ++paints;
        paintOrigin = s.Save().origin;
        Note("paint");
    }
    void OnTimer(int id) override {
        Note("timer " + std::to_string(id) + " at " + std::to_string(pt::Now()));
        if (onTimer) onTimer(id);
    }
    void OnCommand(int id) override { Note("command " + std::to_string(id)); }
    void OnSize(int w, int h, bool minimized) override {
        Note("size " + std::to_string(w) + "x" + std::to_string(h) + (minimized ? " min" : ""));
    }
    void OnChildDestroyed(plat::Window& child) override {
        Note("child destroyed " + static_cast<LogWindow&>(child).name_);
    }
    void OnDestroy() override { Note("destroy"); }

    int paints = 0;
    plat::Point paintOrigin{};
    std::function<void(int)> onTimer;

private:
    void Note(const std::string& what) {
        if (log_) log_->push_back(name_ + ": " + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class PlatformTest : public ::testing::Test {
protected:
    pt::Session session;
    std::vector<std::string> log;
};

}  // namespace plat_test
