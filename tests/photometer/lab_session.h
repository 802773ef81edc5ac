#pragma once
// A test laboratory: a private working directory holding a copy of the program's
// data and small pictures of our own, a platform test session (virtual time and
// scripted modals), a fixed clock, a held random seed, and the main window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock_source.h"
#include "core/fatal.h"
#include "core/random_source.h"
#include "platform/colour.h"
#include "platform/dialog.h"
#include "platform/testing.h"
#include "shell/main_window.h"
#include "support/bmp_file.h"
#include "support/scratch_folder.h"

namespace zelt::lab {

namespace fs = std::filesystem;
namespace pt = plat::testing;

// What EndProgram and a fatal run-time error become in a test.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int c) : std::runtime_error("program ended " + std::to_string(c)), code(c) {}
    int code;
};

// The colours of the pictures written into the laboratory.
inline constexpr plat::Colour LogoColour = plat::Rgb(10, 20, 200);
inline constexpr plat::Colour TitleColour = plat::Rgb(200, 30, 40);
inline constexpr int PictureWidth = 100, PictureHeight = 50;

// An 8-bit BMP of one colour (index 1 of its colour table).
inline void WriteBmp(const fs::path& path, int width, int height, plat::Colour colour) {
    test_support::WriteBytes(path.string(), test_support::MakeBmp(
        width, height, 8, [colour](int i) { return i == 1 ? colour : plat::Black; },
        [](int, int) { return 1; }));
}

// The local clock of every test: 2024 March 10, 14:30:00.00.
inline ClockReading TestClock(int hour = 14, int minute = 30, int second = 0) {
    ClockReading r;
    r.year = 2024; r.month = 3; r.day = 10;
    r.hour = static_cast<int8_t>(hour);
    r.minute = static_cast<int8_t>(minute);
    r.second = static_cast<int8_t>(second);
    r.hundredths = 0;
    return r;
}

class Laboratory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = test_support::MakeScratchFolder("zelt-lab");
        fs::copy(ZELT_DATA, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::current_path(dir_);
        // Display without a palette: the 16-colour pictures are the ones shown.
        WriteBmp(dir_ / "zeltlg16.bmp", PictureWidth, PictureHeight, LogoColour);
        WriteBmp(dir_ / "cygnal16.bmp", PictureWidth, PictureHeight, TitleColour);
        WriteBmp(dir_ / "zeltlogo.bmp", PictureWidth, PictureHeight, LogoColour);
        WriteBmp(dir_ / "cygnalab.bmp", PictureWidth, PictureHeight, TitleColour);
        fs::remove(dir_ / "Reminder.pho");

        session_ = std::make_unique<pt::Session>();
        pt::SetFailureHook([](const std::string& message) { ADD_FAILURE() << message; });
        pt::SetSystemPaletteEntries(0);
        SetEndProgramHook([](int code) { throw ProgramEnded(code); });
        SetFatalReporter([](int code, const std::string&) { throw ProgramEnded(code); });
        ClockSource::Fix(TestClock());
        RandomSource::Seed(20240310);
        RandomSource::HoldSeed(true);
    }

    void TearDown() override {
        main_.reset();
        session_.reset();
        SetEndProgramHook({});
        SetFatalReporter({});
        RandomSource::HoldSeed(false);
        ClockSource::Release();
        fs::current_path(previous_);
        test_support::RemoveScratchFolder(dir_);
    }

    // Constructs and creates the main window, its first paint delivered.
    MainWindow& OpenMain() {
        main_ = std::make_unique<MainWindow>();
        main_->Create();
        pt::PumpPaints();
        return *main_;
    }
    MainWindow& Main() { return *main_; }

    void LogIn(const std::string& firstName = "Ann Student") {
        pt::ExpectDialog("LOGIN", {pt::Type(1011, firstName), pt::Press(1)});
        pt::ExpectBox("Have You Finished Logging In?", "Login Complete", plat::IdYes);
        ASSERT_TRUE(main_->ChooseMenuItem(CmLogIn));
        pt::PumpPaints();
    }

    void StartObserving() {
        ASSERT_TRUE(main_->ChooseMenuItem(CmStart));
        pt::PumpPaints();
    }

    const fs::path& Dir() const { return dir_; }

private:
    fs::path previous_, dir_;
    std::unique_ptr<pt::Session> session_;
    std::unique_ptr<MainWindow> main_;
};

}  // namespace zelt::lab
