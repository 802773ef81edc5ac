#pragma once
// The telescope control panel: owns the telescope's state (pointing, dome, tracking,
// view, motion), its buttons, lamps and two timers, and draws the state as text.
#include <cstdint>
#include <string>

#include "core/numeric.h"
#include "platform/window.h"
#include "telescope/lamp.h"

namespace zelt {

class MainWindow;

enum DomeState : uint8_t { DomeOpen = 0, DomeClosed = 1, DomeOpening = 2, DomeClosing = 3 };
enum MotionKind : uint8_t {
    MotionNone = 0, MotionDrift = 1, MotionNorth = 2, MotionSouth = 3,
    MotionEast = 4, MotionWest = 5, MotionSlew = 6,
};

struct CoordPair {
    Real RA = 0.0L;   // radians
    Real Dec = 0.0L;  // radians
};

inline constexpr int MotionTimerId = 1;
inline constexpr int DomeTimerId = 5;
inline constexpr unsigned DomeTimerPeriod = 20;

// Button ids of the panel.
enum TelescopeControl : int {
    IdNorth = 101, IdSouth = 102, IdEast = 103, IdWest = 104,
    IdDome = 105, IdTracking = 106, IdSlewRate = 107, IdMonitor = 108, IdSetCoordinates = 109,
};

class TelescopeWindow;

// A direction button whose press and release the panel handles itself.
class RepeatButton : public plat::MouseHooks {
public:
    RepeatButton(TelescopeWindow& owner, uint8_t direction) : Owner(owner), Direction(direction) {}
    TelescopeWindow& Owner;
    uint8_t Direction;  // 0 N, 1 S, 2 E, 3 W
    bool Pressed = false;
    plat::PushButton* Button = nullptr;

    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnDoubleClick() override;
};

class TelescopeWindow : public plat::Window {
public:
    explicit TelescopeWindow(MainWindow& main);
    ~TelescopeWindow() override;

    // The telescope state, in the order of its description.
    zelt::DomeState DomeState = DomeClosed;  // the type is spelt zelt::DomeState inside the class
    Real DomeFraction = 0.0L;
    bool Tracking = false;
    Real PointingRA = 0.0L;   // hours
    Real PointingDec = 0.0L;  // degrees
    bool FinderView = true;
    CoordPair TargetCoords;
    plat::PushButton* DomeButton = nullptr;
    plat::PushButton* TrackingButton = nullptr;
    plat::PushButton* SlewRateButton = nullptr;
    MotionKind Motion = MotionDrift;
    bool Moving = false;
    uint16_t DriftPeriod = 2000;  // ms; set by the sky view for each field
    uint8_t SlewRate = 4;
    plat::PushButton* NorthButton = nullptr;
    plat::PushButton* SouthButton = nullptr;
    plat::PushButton* EastButton = nullptr;
    plat::PushButton* WestButton = nullptr;
    plat::PushButton* MonitorButton = nullptr;
    plat::PushButton* SetCoordinatesButton = nullptr;
    MainWindow& Main;
    Lamp NorthLamp, SouthLamp, EastLamp, WestLamp, SlewLamp, MonitorLamp;

    void BeginMove(MotionKind kind);
    void EndMove();
    void SlewTo(Real ra, Real dec);  // hours, degrees
    void ResumeIdleMotion();
    void ShowRA(Real ra);
    void ShowDec(Real dec);
    void Redraw();
    void DrawPanel(plat::Surface& surface);
    void PaintBackground(plat::Surface& surface);
    void EnableMotionButtons(bool enabled);  // Slew Rate, N, S, E, W, Monitor, Set Coordinates
    void EnableAllButtons(bool enabled);     // all nine (the photometer locks them during a reading)

    void OnMotionTick();
    void OnDomeTick();
    void DomeCommand();
    void TrackingCommand();
    void SlewRateCommand();
    void MonitorCommand();
    void SetCoordinatesCommand();

    void SetupWindow() override;
    void Paint(plat::Surface& surface) override;
    void OnCommand(int id) override;
    void OnTimer(int id) override;

    // The value lines as drawn: right ascension, declination, slew rate.
    static std::string RAText(Real ra);
    static std::string DecText(Real dec);
    std::string SlewRateText() const;
    RepeatButton& DirectionButton(int direction);  // 0 N, 1 S, 2 E, 3 W

private:
    void DrawValueLine(int x, int y, const std::string& text);
    RepeatButton north_{*this, 0}, south_{*this, 1}, east_{*this, 2}, west_{*this, 3};
};

}  // namespace zelt
