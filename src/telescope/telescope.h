#pragma once
// The telescope as a model: dome, tracking, slew rate, view, held direction moves,
// slews and drift, the pointing, and which of the panel's nine buttons are enabled.
// Operations change the state and report through TelescopeHooks what the outside
// must do: start or stop a timer, redraw, move the sky view, lock the photometer.
// The panel window forwards its buttons and timer ticks here and draws the state.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/numeric.h"

namespace zelt {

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

// The panel's buttons, by control id.
enum TelescopeControl : int {
    IdNorth = 101, IdSouth = 102, IdEast = 103, IdWest = 104,
    IdDome = 105, IdTracking = 106, IdSlewRate = 107, IdMonitor = 108, IdSetCoordinates = 109,
};
inline constexpr int TelescopeButtonCount = 9;

inline bool IsDirection(MotionKind kind) { return kind >= MotionNorth && kind <= MotionWest; }

// The direction move's timer period: 500, 250 or 125 ms for slew rate 1, 2, 4.
unsigned MovePeriod(uint8_t slewRate);
// The slew time: two seconds plus 30 ms a degree of distance, kept in 32 bits.
unsigned SlewPeriod(Real distance);

// Where the telescope points: hours and degrees.
struct SkyPointing {
    Real RA = 0.0L;
    Real Dec = 0.0L;
};

struct TelescopeState {
    zelt::DomeState DomeState = DomeClosed;
    Real DomeFraction = 0.0L;       // 0 closed .. 1 open
    bool Tracking = false;
    Real PointingRA = 0.0L;         // hours, the sky view's centre
    Real PointingDec = 0.0L;        // degrees
    bool FinderView = true;         // false: the photometer's magnified view
    CoordPair TargetCoords;         // exchanged with the Set coordinates dialog
    MotionKind Motion = MotionDrift;
    bool Moving = false;            // a direction move or a slew is under way
    uint16_t DriftPeriod = 2000;    // ms; set for each star field
    uint8_t SlewRate = 4;           // 1, 2 or 4

    SkyPointing Pointing() const { return {PointingRA, PointingDec}; }
};

struct TelescopeHooks {
    // The panel's timers (starting a running one restarts it with the new period).
    std::function<void(int id, unsigned ms)> StartTimer;
    std::function<void(int id)> StopTimer;
    // The panel: all of it, the enabled buttons, the direction and slew lamps, and the
    // value line of a pointing that has changed.
    std::function<void()> Redraw;
    std::function<void()> ButtonsChanged;
    std::function<void()> LampsChanged;
    std::function<void(MotionKind ended)> MoveEnded;  // the held direction button lets go
    std::function<void(Real ra)> PointingRAChanged;
    std::function<void(Real dec)> PointingDecChanged;

    // The sky view. A move returns the view centre's new right ascension (drift, east,
    // west) or declination (north, south); none when there is no view to move.
    std::function<std::optional<Real>(MotionKind kind)> MoveView;
    // The drift behind a closed dome: the view moves on without a repaint.
    std::function<std::optional<Real>()> DriftUnseen;
    std::function<void(Real ra, Real dec)> SyncView;
    // Loads the field nearest the pointing; the distance in degrees to its centre.
    std::function<Real(Real ra, Real dec)> SelectField;
    std::function<void(const std::string& text)> ShowMessage;
    std::function<void(Real fraction)> DrawDome;
    std::function<void()> RefreshView;
    std::function<uint8_t()> MoveStep;            // 1 when there is no view
    std::function<void(uint8_t step)> SetMoveStep;

    // The photometer: its reading controls, and whether a reading runs.
    std::function<void(bool enabled)> EnablePhotometer;
    std::function<bool()> ReadingUnderway;
};

class Telescope {
public:
    Telescope();

    TelescopeHooks Hooks;

    const TelescopeState& State() const { return state_; }
    bool IsButtonEnabled(int id) const;
    // Lit while its motion runs: a direction or the slew.
    bool IsMotionLampLit(MotionKind kind) const { return state_.Moving && state_.Motion == kind; }
    bool IsMonitorLampLit() const { return state_.DomeState == DomeOpen; }
    uint8_t MoveStep() const;
    // What the slew rate reads: move step times slew rate (1, 2, 4, 8, 16).
    uint8_t SlewRateShown() const;

    // Where the sky view starts: the centre of its start field.
    void SetStartPointing(const CoordPair& target);
    void SetDriftPeriod(uint16_t ms) { state_.DriftPeriod = ms; }
    // The pointing handed back by the sky view after a step of its own.
    void SetPointingRA(Real ra);
    void SetPointingDec(Real dec);

    void BeginMove(MotionKind kind);  // a direction button pressed
    void EndMove();                   // and released
    void SlewTo(Real ra, Real dec);   // hours, degrees
    void ResumeIdleMotion();

    void DomeCommand();
    void TrackingCommand();
    void SlewRateCommand();
    void MonitorCommand();
    // Set Coordinates: TargetCoords from the pointing for the dialog to edit, then a
    // slew to what it holds.
    CoordPair& PrepareTargetCoords();
    void SlewToTarget();

    void Tick(int timerId);
    void OnMotionTick();
    void OnDomeTick();

    // A reading locks all nine buttons and unlocks them at its end; a slew still
    // under way then keeps Tracking locked until it is over.
    void LockButtons(bool locked);
    // The sky view has drawn the closed dome: the panel is redrawn, and Tracking may
    // be switched off again.
    void ClosedDomeShown();

private:
    void StepView();
    void DriftBehindClosedDome();
    void EndSlew();
    void StartClosing();
    void StartOpening();
    void FinishOpening();
    void FinishClosing();
    void EnableButton(int id, bool enabled);
    void EnableMotionButtons(bool enabled);
    void EnablePhotometer(bool enabled);
    bool ReadingUnderway() const;
    void StartTimer(int id, unsigned ms);
    void StopTimer(int id);
    void Redraw();
    void ButtonsChanged();
    void LampsChanged();

    TelescopeState state_;
    std::array<bool, TelescopeButtonCount> enabled_{};  // by id - IdNorth
};

}  // namespace zelt
