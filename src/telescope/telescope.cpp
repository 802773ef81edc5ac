#include "telescope/telescope.h"

#include <limits>

namespace zelt {

namespace {

// A hook that is not wired does nothing.
template <typename Hook, typename... Args>
void Call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

constexpr int ButtonIndex(int id) { return id - IdNorth; }

constexpr int MotionButtons[] = {IdSlewRate, IdNorth, IdSouth, IdEast, IdWest, IdMonitor, IdSetCoordinates};

}  // namespace

unsigned MovePeriod(uint8_t slewRate) {
    return static_cast<unsigned>(Round(2.0L / slewRate * 250.0L));
}

unsigned SlewPeriod(Real distance) {
    int64_t extra = Round64(distance * 30.0L);
    if (extra < 0) extra = 0;
    const int64_t limit = std::numeric_limits<unsigned>::max();
    int64_t period = extra > limit - 2000 ? limit : 2000 + extra;
    return static_cast<unsigned>(period);
}

Telescope::Telescope() { enabled_[ButtonIndex(IdDome)] = true; }

bool Telescope::IsButtonEnabled(int id) const {
    const int i = ButtonIndex(id);
    return i >= 0 && i < TelescopeButtonCount && enabled_[i];
}

uint8_t Telescope::MoveStep() const { return Hooks.MoveStep ? Hooks.MoveStep() : 1; }

uint8_t Telescope::SlewRateShown() const { return static_cast<uint8_t>(MoveStep() * state_.SlewRate); }

// --- the outside world, through the hooks ---

void Telescope::StartTimer(int id, unsigned ms) { Call(Hooks.StartTimer, id, ms); }
void Telescope::StopTimer(int id) { Call(Hooks.StopTimer, id); }
void Telescope::Redraw() { Call(Hooks.Redraw); }
void Telescope::ButtonsChanged() { Call(Hooks.ButtonsChanged); }
void Telescope::LampsChanged() { Call(Hooks.LampsChanged); }
void Telescope::EnablePhotometer(bool enabled) { Call(Hooks.EnablePhotometer, enabled); }
bool Telescope::ReadingUnderway() const { return Hooks.ReadingUnderway && Hooks.ReadingUnderway(); }

void Telescope::EnableButton(int id, bool enabled) {
    enabled_[ButtonIndex(id)] = enabled;
    ButtonsChanged();
}

void Telescope::EnableMotionButtons(bool enabled) {
    for (int id : MotionButtons) enabled_[ButtonIndex(id)] = enabled;
    ButtonsChanged();
}

// --- the pointing ---

void Telescope::SetStartPointing(const CoordPair& target) {
    state_.TargetCoords = target;
    state_.PointingRA = target.RA * 24.0L / (2.0L * Pi);
    state_.PointingDec = target.Dec * 180.0L / Pi;
}

void Telescope::SetPointingRA(Real ra) {
    state_.PointingRA = ra;
    Call(Hooks.PointingRAChanged, ra);
}

void Telescope::SetPointingDec(Real dec) {
    state_.PointingDec = dec;
    Call(Hooks.PointingDecChanged, dec);
}

// --- motion ---

void Telescope::BeginMove(MotionKind kind) {
    if (state_.Moving) EndMove();
    state_.Moving = true;
    EnableButton(IdTracking, false);
    state_.Motion = kind;
    LampsChanged();
    StartTimer(MotionTimerId, MovePeriod(state_.SlewRate));
}

void Telescope::EndMove() {
    state_.Moving = false;
    EnableButton(IdTracking, true);
    StopTimer(MotionTimerId);
    const MotionKind ended = state_.Motion;
    state_.Motion = MotionNone;
    LampsChanged();
    if (IsDirection(ended)) Call(Hooks.MoveEnded, ended);
    // A slew cut short leaves "Telescope is Slewing" in the view: show the field instead.
    if (ended == MotionSlew && state_.DomeState == DomeOpen) Call(Hooks.RefreshView);
}

void Telescope::ResumeIdleMotion() {
    if (state_.Tracking) {
        state_.Motion = MotionNone;
    } else {
        state_.Motion = MotionDrift;
        StartTimer(MotionTimerId, state_.DriftPeriod);
    }
}

void Telescope::SlewTo(Real ra, Real dec) {
    state_.PointingRA = ra;
    state_.PointingDec = dec;
    Call(Hooks.SyncView, ra, dec);
    SetPointingRA(ra);
    SetPointingDec(dec);
    if (state_.DomeState != DomeOpen) return;
    Call(Hooks.ShowMessage, std::string("Telescope is Slewing"));
    const Real distance = Hooks.SelectField ? Hooks.SelectField(ra, dec) : 0.0L;
    state_.Motion = MotionSlew;
    state_.Moving = true;
    EnableButton(IdTracking, false);
    LampsChanged();
    StartTimer(MotionTimerId, SlewPeriod(distance));
}

CoordPair& Telescope::PrepareTargetCoords() {
    state_.TargetCoords.RA = state_.PointingRA * 2.0L * Pi / 24.0L;
    state_.TargetCoords.Dec = DegToRad(state_.PointingDec);
    return state_.TargetCoords;
}

void Telescope::SlewToTarget() {
    SlewTo(state_.TargetCoords.RA * 24.0L / (2.0L * Pi), RadToDeg(state_.TargetCoords.Dec));
}

void Telescope::Tick(int timerId) {
    if (timerId == MotionTimerId) OnMotionTick();
    else if (timerId == DomeTimerId) OnDomeTick();
}

void Telescope::OnMotionTick() {
    if (state_.DomeState != DomeOpen) {
        DriftBehindClosedDome();
        return;
    }
    switch (state_.Motion) {
    case MotionSlew: EndSlew(); break;
    case MotionNone: break;
    default: StepView(); break;
    }
}

// A drift step while tracking is off, a direction step while it is on.
void Telescope::StepView() {
    const MotionKind kind = state_.Motion;
    const bool steps = kind == MotionDrift ? !state_.Tracking : state_.Tracking;
    if (!steps || !Hooks.MoveView) return;
    const std::optional<Real> moved = Hooks.MoveView(kind);
    if (!moved) return;
    if (kind == MotionNorth || kind == MotionSouth) SetPointingDec(*moved);
    else SetPointingRA(*moved);
}

// Behind a closed dome the sky drifts on unseen; tracking holds it.
void Telescope::DriftBehindClosedDome() {
    if (state_.Tracking || !Hooks.DriftUnseen) return;
    if (const std::optional<Real> ra = Hooks.DriftUnseen()) SetPointingRA(*ra);
}

// The slew time is over.
void Telescope::EndSlew() {
    StopTimer(MotionTimerId);
    state_.Moving = false;
    ResumeIdleMotion();
    Call(Hooks.RefreshView);
    Redraw();
    LampsChanged();
    // A reading under way keeps the nine buttons locked; its end unlocks them.
    if (ReadingUnderway()) return;
    EnableButton(IdTracking, true);
    if (state_.Tracking) {
        EnableMotionButtons(true);
        if (!state_.FinderView) EnablePhotometer(true);
    }
}

// --- the dome ---

void Telescope::DomeCommand() {
    if (state_.DomeState == DomeOpen || state_.DomeState == DomeOpening) StartClosing();
    else StartOpening();
    Redraw();
    Call(Hooks.DrawDome, state_.DomeFraction);
    StartTimer(DomeTimerId, DomeTimerPeriod);
}

void Telescope::StartClosing() {
    // Closing disables the held direction button, which would then never see its
    // release: the move ends here instead of running on unseen with its lamp lit.
    if (state_.Moving && IsDirection(state_.Motion)) EndMove();
    state_.DomeState = DomeClosing;
    EnableButton(IdTracking, false);
    EnableMotionButtons(false);
    EnablePhotometer(false);
}

void Telescope::StartOpening() {
    state_.DomeState = DomeOpening;
    EnableButton(IdTracking, false);
}

void Telescope::OnDomeTick() {
    if (state_.DomeState == DomeOpening) {
        state_.DomeFraction = Extended(state_.DomeFraction + Extended(0.01L));
        Call(Hooks.DrawDome, state_.DomeFraction);
        if (state_.DomeFraction >= 1.0L) FinishOpening();
    } else if (state_.DomeState == DomeClosing) {
        state_.DomeFraction = Extended(state_.DomeFraction - Extended(0.01L));
        Call(Hooks.DrawDome, state_.DomeFraction);
        if (state_.DomeFraction <= 0.0L) FinishClosing();
    }
}

// The photometer's controls stay as they are: the Monitor or Tracking button frees them.
void Telescope::FinishOpening() {
    StopTimer(DomeTimerId);
    state_.DomeFraction = 1.0L;
    state_.DomeState = DomeOpen;
    ResumeIdleMotion();
    Call(Hooks.RefreshView);
    Redraw();
    EnableButton(IdTracking, true);
    if (state_.Tracking) EnableMotionButtons(true);
}

void Telescope::FinishClosing() {
    StopTimer(DomeTimerId);
    state_.DomeFraction = 0.0L;
    state_.DomeState = DomeClosed;
    Call(Hooks.RefreshView);
    Redraw();
}

// --- the other buttons ---

void Telescope::TrackingCommand() {
    state_.Tracking = !state_.Tracking;
    if (state_.Tracking) {
        StopTimer(MotionTimerId);
        state_.Motion = MotionNone;
        EnableMotionButtons(true);
        if (!state_.FinderView) EnablePhotometer(true);
    } else {
        StartTimer(MotionTimerId, state_.DriftPeriod);
        state_.Motion = MotionDrift;
        EnableMotionButtons(false);
        EnablePhotometer(false);
        if (state_.DomeState == DomeClosed) EnableButton(IdTracking, false);
    }
    Redraw();
}

// The shown rate cycles 4, 8, 16, 1, 2, 4: the slew rate sets the tick period of a
// move, the view's move step the pixels of one step.
void Telescope::SlewRateCommand() {
    uint8_t step = MoveStep();
    const uint8_t p = static_cast<uint8_t>(step * state_.SlewRate);
    switch (p) {
    case 1: state_.SlewRate = 2; break;
    case 2: state_.SlewRate = 4; break;
    case 4: step = 2; break;
    case 8: step = 4; break;
    case 16: state_.SlewRate = 1; step = 1; break;
    default: break;
    }
    Call(Hooks.SetMoveStep, step);
    Redraw();
}

void Telescope::MonitorCommand() {
    state_.FinderView = !state_.FinderView;
    if (!state_.FinderView) EnablePhotometer(true);
    Call(Hooks.ShowMessage, std::string("Changing View"));
    Call(Hooks.RefreshView);
    if (state_.FinderView) EnablePhotometer(false);
    Redraw();
}

void Telescope::LockButtons(bool locked) {
    const bool enabled = !locked;
    enabled_[ButtonIndex(IdDome)] = enabled;
    enabled_[ButtonIndex(IdTracking)] = enabled && !state_.Moving;
    for (int id : MotionButtons) enabled_[ButtonIndex(id)] = enabled;
    ButtonsChanged();
}

void Telescope::ClosedDomeShown() {
    Redraw();
    if (state_.Tracking) EnableButton(IdTracking, true);
}

}  // namespace zelt
