#pragma once
// An observatory started in a scratch copy of the demo data, under virtual time:
// the real main window, telescope panel, photometer panel and sky view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "photometer/photo_window.h"
#include "platform/testing.h"
#include "support/scratch_folder.h"
#include "shell/main_window.h"
#include "sky/sky_window.h"
#include "telescope/telescope_window.h"

namespace zelt::testing {

namespace fs = std::filesystem;

class Observatory : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::MakeScratchFolder("zelt-observatory");
        for (const char* name : {"PhoFiles.dat", "N2632.DAT", "N752.DAT", "MEL20.DAT"})
            fs::copy_file(fs::path(ZELT_DATA) / name, dir_ / name);
        previous_ = fs::current_path();
        fs::current_path(dir_);
        session_ = std::make_unique<plat::testing::Session>();
    }

    void TearDown() override {
        if (main_ && !main_->IsDestroyed()) main_->Destroy();
        main_.reset();
        session_.reset();
        fs::current_path(previous_);
        test_support::RemoveScratchFolder(dir_);
    }

    // A file of the scratch data directory, written before the start.
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out << text;
    }
    void RemoveFile(const std::string& name) { fs::remove(dir_ / name); }

    // Log-in is not what these tests are about: the main window is put straight
    // into the logged-in state and started.
    void StartObserving() {
        main_ = std::make_unique<MainWindow>();
        main_->Create();
        main_->State = MainState::LoggedIn;
        main_->OnCommand(CmStart);
        plat::testing::PumpPaints();
        ASSERT_NE(main_->TelescopePanel, nullptr);
        ASSERT_NE(main_->SkyView, nullptr);
    }

    MainWindow& Main() { return *main_; }
    TelescopeWindow& Tel() { return *main_->TelescopePanel; }
    SkyWindow& Sky() { return *main_->SkyView; }
    PhotoWindow* Photo() { return main_->PhotoPanel; }

    std::string PanelText(int x, int y) { return Tel().Pixels().TextAt(x, y); }
    plat::Colour SkyPixel(int x, int y) { return Sky().Pixels().Pixel(x, y); }
    plat::Colour PanelPixel(int x, int y) { return Tel().Pixels().Pixel(x, y); }

    void ClickButton(int id) { Tel().Button(id)->Click(); }

    // Opens the dome and waits for it: 101 ticks of 20 ms.
    void OpenDome() {
        ClickButton(IdDome);
        plat::testing::AdvanceTime(101 * DomeTimerPeriod);
        ASSERT_EQ(Tel().State().DomeState, DomeOpen);
    }

    void OpenDomeAndTrack() {
        OpenDome();
        ClickButton(IdTracking);
        ASSERT_TRUE(Tel().State().Tracking);
    }

    // The motion buttons: Slew Rate, N, S, E, W, Monitor, Set Coordinates.
    bool MotionButtonsEnabled(bool enabled) {
        for (int id : {IdSlewRate, IdNorth, IdSouth, IdEast, IdWest, IdMonitor, IdSetCoordinates})
            if (Tel().Button(id)->IsEnabled() != enabled) return false;
        return true;
    }

    fs::path dir_;

private:
    fs::path previous_;
    std::unique_ptr<plat::testing::Session> session_;
    std::unique_ptr<MainWindow> main_;
};

}  // namespace zelt::testing
