#include "telescope/telescope_window.h"

#include <cstdint>
#include <limits>
#include <string>

#include "astro/angle_text.h"
#include "photometer/photo_window.h"
#include "shell/main_window.h"
#include "sky/sky_projection.h"
#include "sky/sky_window.h"
#include "telescope/coordinates_dialog.h"

namespace zelt {

namespace {

// Texts of the panel, each as wide as the longest value it replaces.
constexpr const char* DomeWords[] = {"   Open  ", "  Closed ", " Opening ", " Closing "};

const char* const DecSecondsMark = "\" ";

// Coordinates and monitor lines are 14 characters, so each covers the one before.
constexpr std::size_t CoordinateWidth = 14;

std::string FixedWidth(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The slew time: two seconds plus 30 ms a degree, kept in the timer's 32 bits.
unsigned SlewPeriod(Real distance) {
    int64_t extra = Round64(distance * 30.0L);
    if (extra < 0) extra = 0;
    const int64_t limit = std::numeric_limits<unsigned>::max();
    int64_t period = extra > limit - 2000 ? limit : 2000 + extra;
    return static_cast<unsigned>(period);
}

}  // namespace

void RepeatButton::OnMouseDown() {
    if (Pressed) return;
    Pressed = true;
    static constexpr MotionKind kinds[] = {MotionNorth, MotionSouth, MotionEast, MotionWest};
    Owner.BeginMove(kinds[Direction & 3]);
}

void RepeatButton::OnMouseUp() {
    if (!Pressed) return;
    Pressed = false;
    Owner.EndMove();
}

void RepeatButton::OnDoubleClick() { OnMouseUp(); }

TelescopeWindow::TelescopeWindow(MainWindow& main) : plat::Window(&main, ""), Main(main) {
    SetKind(plat::WindowKind::Child);
    SetStyle(plat::WindowStyle::Child(/*withBorder=*/false));
    SetPosition(0, 0);
    SetSize(160, 435);
    SetBackground(plat::LightGrey);

    DomeButton = &AddButton(IdDome, "Dome", 5, 36, 53, 23);
    TrackingButton = &AddButton(IdTracking, "Tracking", 5, 61, 77, 23);
    SlewRateButton = &AddButton(IdSlewRate, "Slew Rate", 5, 86, 85, 23);
    NorthButton = &AddButton(IdNorth, "N", 65, 130, 25, 25);
    SouthButton = &AddButton(IdSouth, "S", 65, 180, 25, 25);
    EastButton = &AddButton(IdEast, "E", 30, 155, 25, 25);
    WestButton = &AddButton(IdWest, "W", 100, 155, 25, 25);
    MonitorButton = &AddButton(IdMonitor, "Monitor", 5, 299, 100, 23);
    SetCoordinatesButton = &AddButton(IdSetCoordinates, "Set Coordinates", 5, 370, 150, 23);

    RepeatButton* repeat[] = {&north_, &south_, &east_, &west_};
    plat::PushButton* buttons[] = {NorthButton, SouthButton, EastButton, WestButton};
    for (int i = 0; i < 4; ++i) {
        repeat[i]->Button = buttons[i];
        buttons[i]->SetMouseHooks(repeat[i]);
    }
}

TelescopeWindow::~TelescopeWindow() {
    for (plat::PushButton* b : {NorthButton, SouthButton, EastButton, WestButton})
        if (b != nullptr) b->SetMouseHooks(nullptr);
}

void TelescopeWindow::SetupWindow() {
    DomeButton->Enable(true);
    TrackingButton->Enable(false);
    EnableMotionButtons(false);
}

void TelescopeWindow::EnableMotionButtons(bool enabled) {
    for (plat::PushButton* b : {SlewRateButton, NorthButton, SouthButton, EastButton, WestButton,
                                MonitorButton, SetCoordinatesButton})
        b->Enable(enabled);
}

void TelescopeWindow::EnableAllButtons(bool enabled) {
    DomeButton->Enable(enabled);
    // A slew still under way when a reading ends keeps Tracking locked until it is over.
    TrackingButton->Enable(enabled && !Moving);
    EnableMotionButtons(enabled);
}

// --- the photometer's reading controls, when the panel exists ---

static void PhotoEnable(MainWindow& main) {
    if (main.PhotoPanel != nullptr) main.PhotoPanel->EnableControls();
}

static bool ReadingUnderway(const MainWindow& main) {
    return main.PhotoPanel != nullptr && main.PhotoPanel->Model().InProgress;
}

static void PhotoDisable(MainWindow& main) {
    if (main.PhotoPanel != nullptr) main.PhotoPanel->DisableControls();
}

// --- motion ---

void TelescopeWindow::BeginMove(MotionKind kind) {
    if (Moving) EndMove();
    Moving = true;
    TrackingButton->Enable(false);
    switch (kind) {
    case MotionNorth: NorthLamp.TurnOn(); break;
    case MotionSouth: SouthLamp.TurnOn(); break;
    case MotionEast: EastLamp.TurnOn(); break;
    case MotionWest: WestLamp.TurnOn(); break;
    default: break;
    }
    Motion = kind;
    StartTimer(MotionTimerId, static_cast<unsigned>(Round(2.0L / SlewRate * 250.0L)));
}

void TelescopeWindow::EndMove() {
    Moving = false;
    TrackingButton->Enable(true);
    StopTimer(MotionTimerId);
    const MotionKind ended = Motion;
    switch (ended) {
    case MotionNorth: NorthLamp.TurnOff(); north_.Pressed = false; break;
    case MotionSouth: SouthLamp.TurnOff(); south_.Pressed = false; break;
    case MotionEast: EastLamp.TurnOff(); east_.Pressed = false; break;
    case MotionWest: WestLamp.TurnOff(); west_.Pressed = false; break;
    case MotionSlew: SlewLamp.TurnOff(); break;  // a slew cut short by a direction press
    default: break;
    }
    Motion = MotionNone;
    // A slew cut short leaves "Telescope is Slewing" in the view: show the field instead.
    if (ended == MotionSlew && DomeState == DomeOpen && Main.SkyView != nullptr)
        Main.SkyView->Refresh();
}

void TelescopeWindow::ResumeIdleMotion() {
    if (Tracking) {
        Motion = MotionNone;
    } else {
        Motion = MotionDrift;
        StartTimer(MotionTimerId, DriftPeriod);
    }
}

void TelescopeWindow::OnMotionTick() {
    SkyWindow* sky = Main.SkyView;
    if (DomeState == DomeOpen) {
        switch (Motion) {
        case MotionDrift:
            if (!Tracking && sky != nullptr) sky->DriftStep();
            break;
        case MotionNorth:
            if (Tracking && sky != nullptr) sky->StepNorth();
            break;
        case MotionSouth:
            if (Tracking && sky != nullptr) sky->StepSouth();
            break;
        case MotionEast:
            if (Tracking && sky != nullptr) sky->StepEast();
            break;
        case MotionWest:
            if (Tracking && sky != nullptr) sky->StepWest();
            break;
        case MotionSlew:
            StopTimer(MotionTimerId);
            Moving = false;
            ResumeIdleMotion();
            if (sky != nullptr) sky->Refresh();
            Redraw();
            SlewLamp.TurnOff();
            // A reading under way keeps the nine buttons locked; its end unlocks them.
            if (ReadingUnderway(Main)) break;
            TrackingButton->Enable(true);
            if (Tracking) {
                EnableMotionButtons(true);
                if (!FinderView) PhotoEnable(Main);
            }
            break;
        case MotionNone:
            break;
        }
    } else if (!Tracking && sky != nullptr) {
        // Behind a closed dome the sky drifts on unseen.
        sky->ViewOffsetX += 1.0L;
        ShowRA(sky->ViewCentreRA());
    }
}

void TelescopeWindow::SlewTo(Real ra, Real dec) {
    PointingRA = ra;
    PointingDec = dec;
    SkyWindow* sky = Main.SkyView;
    if (sky != nullptr) sky->SyncToPointing();
    ShowRA(ra);
    ShowDec(dec);
    if (DomeState != DomeOpen) return;
    Real distance = 0.0L;
    if (sky != nullptr) {
        sky->ShowMessage("Telescope is Slewing");
        distance = sky->SelectFieldForPointing();
    }
    Motion = MotionSlew;
    Moving = true;
    TrackingButton->Enable(false);
    SlewLamp.TurnOn();
    StartTimer(MotionTimerId, SlewPeriod(distance));
}

// --- the dome ---

void TelescopeWindow::DomeCommand() {
    if (DomeState == DomeOpen || DomeState == DomeOpening) {
        // Closing disables the held direction button, which would then never see its
        // release: the move ends here instead of running on unseen with its lamp lit.
        if (Moving && Motion >= MotionNorth && Motion <= MotionWest) EndMove();
        DomeState = DomeClosing;
        TrackingButton->Enable(false);
        EnableMotionButtons(false);
        PhotoDisable(Main);
    } else {
        DomeState = DomeOpening;
        TrackingButton->Enable(false);
    }
    Redraw();
    if (Main.SkyView != nullptr) Main.SkyView->DrawDome(DomeFraction);
    StartTimer(DomeTimerId, DomeTimerPeriod);
}

void TelescopeWindow::OnDomeTick() {
    SkyWindow* sky = Main.SkyView;
    if (DomeState == DomeOpening) {
        DomeFraction += 0.01L;
        if (sky != nullptr) sky->DrawDome(DomeFraction);
        if (DomeFraction >= 1.0L) {
            StopTimer(DomeTimerId);
            DomeFraction = 1.0L;
            DomeState = DomeOpen;
            ResumeIdleMotion();
            if (Main.SkyView != nullptr) Main.SkyView->Refresh();
            Redraw();
            TrackingButton->Enable(true);
            if (Tracking) EnableMotionButtons(true);
        }
    } else if (DomeState == DomeClosing) {
        DomeFraction -= 0.01L;
        if (sky != nullptr) sky->DrawDome(DomeFraction);
        if (DomeFraction <= 0.0L) {
            StopTimer(DomeTimerId);
            DomeFraction = 0.0L;
            DomeState = DomeClosed;
            if (Main.SkyView != nullptr) Main.SkyView->Refresh();
            Redraw();
        }
    }
}

// --- the other commands ---

void TelescopeWindow::TrackingCommand() {
    Tracking = !Tracking;
    if (Tracking) {
        StopTimer(MotionTimerId);
        Motion = MotionNone;
        EnableMotionButtons(true);
        if (!FinderView) PhotoEnable(Main);
    } else {
        StartTimer(MotionTimerId, DriftPeriod);
        Motion = MotionDrift;
        EnableMotionButtons(false);
        PhotoDisable(Main);
        if (DomeState == DomeClosed) TrackingButton->Enable(false);
    }
    Redraw();
}

void TelescopeWindow::SlewRateCommand() {
    SkyWindow* sky = Main.SkyView;
    uint8_t step = sky != nullptr ? sky->MoveStep : 1;
    uint8_t p = static_cast<uint8_t>(step * SlewRate);
    switch (p) {
    case 1: SlewRate = 2; break;
    case 2: SlewRate = 4; break;
    case 4: step = 2; break;
    case 8: step = 4; break;
    case 16: SlewRate = 1; step = 1; break;
    default: break;
    }
    if (sky != nullptr) sky->MoveStep = step;
    Redraw();
}

void TelescopeWindow::MonitorCommand() {
    FinderView = !FinderView;
    if (!FinderView) PhotoEnable(Main);
    if (Main.SkyView != nullptr) {
        Main.SkyView->ShowMessage("Changing View");
        Main.SkyView->Refresh();
    }
    if (FinderView) PhotoDisable(Main);
    Redraw();
}

void TelescopeWindow::SetCoordinatesCommand() {
    TargetCoords.RA = PointingRA * 2.0L * Pi / 24.0L;
    TargetCoords.Dec = DegToRad(PointingDec);
    CoordinatesDialog dialog(this, TargetCoords);
    do {
        dialog.Execute();
    } while (!dialog.Finished);
    if (dialog.Cancelled) return;
    SlewTo(TargetCoords.RA * 24.0L / (2.0L * Pi), RadToDeg(TargetCoords.Dec));
}

void TelescopeWindow::OnCommand(int id) {
    switch (id) {
    case IdDome: DomeCommand(); break;
    case IdTracking: TrackingCommand(); break;
    case IdSlewRate: SlewRateCommand(); break;
    case IdMonitor: MonitorCommand(); break;
    case IdSetCoordinates: SetCoordinatesCommand(); break;
    default: break;
    }
}

void TelescopeWindow::OnTimer(int id) {
    if (id == MotionTimerId) OnMotionTick();
    else if (id == DomeTimerId) OnDomeTick();
}

// --- drawing ---

void TelescopeWindow::Paint(plat::Surface& surface) {
    PaintBackground(surface);
    DrawPanel(surface);
}

void TelescopeWindow::PaintBackground(plat::Surface& surface) {
    surface.FillRect(plat::Rect{0, 0, 160, 435}, plat::LightGreyBrush);
}

std::string TelescopeWindow::RAText(Real ra) {
    return FixedWidth(FormatSexagesimal(ra, 0, "h ", "m ", "s "), CoordinateWidth);
}

std::string TelescopeWindow::DecText(Real dec) {
    return FixedWidth(FormatSexagesimal(dec, 0, "d ", "' ", DecSecondsMark), CoordinateWidth);
}

RepeatButton& TelescopeWindow::DirectionButton(int direction) {
    switch (direction & 3) {
    case 0: return north_;
    case 1: return south_;
    case 2: return east_;
    default: return west_;
    }
}

std::string TelescopeWindow::SlewRateText() const {
    uint8_t step = Main.SkyView != nullptr ? Main.SkyView->MoveStep : 1;
    uint8_t p = static_cast<uint8_t>(step * SlewRate);
    return RightAligned(FormatInt(p), 3) + " ";
}

void TelescopeWindow::DrawPanel(plat::Surface& surface) {
    const plat::Surface::State saved = surface.Save();
    surface.SetBackgroundMode(plat::BackgroundMode::Transparent);
    surface.SelectFont(plat::Font::FixedAnsi);
    surface.SetTextColour(plat::Black);
    surface.SetBackgroundColour(plat::White);

    surface.TextOut(32, 10, "TELESCOPE");
    surface.TextOut(10, 225, "Right Ascension ");
    surface.TextOut(10, 260, "Declination ");
    surface.TextOut(130, 305, "On");

    surface.SetBackgroundMode(plat::BackgroundMode::Opaque);
    surface.TextOut(67, 40, DomeWords[DomeState & 3]);
    surface.TextOut(91, 65, Tracking ? "  ON " : " OFF ");
    surface.TextOut(99, 90, SlewRateText());
    surface.TextOut(25, 240, RAText(PointingRA));
    surface.TextOut(25, 275, DecText(PointingDec));
    if (DomeState == DomeOpen) {
        surface.TextOut(20, 325, FinderView ? "    Finder    " : "  Photometer  ");
        surface.TextOut(20, 345, DecText(FinderView ? FieldSize : FieldSize / 10.0L));
    } else {
        surface.TextOut(20, 325, "    Monitor   ");
        surface.TextOut(20, 345, "    is Off    ");
    }

    NorthLamp.Place(*this, 77, 120);
    SouthLamp.Place(*this, 77, 215);
    EastLamp.Place(*this, 20, 167);
    WestLamp.Place(*this, 135, 167);
    MonitorLamp.Place(*this, 120, 311);
    SlewLamp.Place(*this, 77, 405);
    if (DomeState == DomeOpen) MonitorLamp.TurnOn();
    if (Moving) {
        switch (Motion) {
        case MotionNorth: NorthLamp.TurnOn(); break;
        case MotionSouth: SouthLamp.TurnOn(); break;
        case MotionEast: EastLamp.TurnOn(); break;
        case MotionWest: WestLamp.TurnOn(); break;
        case MotionSlew: SlewLamp.TurnOn(); break;
        default: break;
        }
    }
    surface.Restore(saved);
}

void TelescopeWindow::Redraw() {
    plat::Surface dc = NewDc();
    DrawPanel(dc);
}

// A value line on its own, drawn opaque so that it covers the previous one.
void TelescopeWindow::DrawValueLine(int x, int y, const std::string& text) {
    plat::Surface dc = NewDc();
    dc.SelectFont(plat::Font::FixedAnsi);
    dc.SetBackgroundMode(plat::BackgroundMode::Opaque);
    dc.SetTextColour(plat::Black);
    dc.SetBackgroundColour(plat::White);
    dc.TextOut(x, y, text);
}

void TelescopeWindow::ShowRA(Real ra) {
    PointingRA = ra;
    DrawValueLine(25, 240, RAText(ra));
}

void TelescopeWindow::ShowDec(Real dec) {
    PointingDec = dec;
    DrawValueLine(25, 275, DecText(dec));
}

}  // namespace zelt
