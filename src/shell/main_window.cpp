#include "shell/main_window.h"

#include "core/fixed_text.h"
#include "core/random_source.h"
#include "diagram/diagram_window.h"
#include "photometer/observing_session.h"
#include "photometer/photo_window.h"
#include "photometer/readings_log_window.h"
#include "photometer/session_recovery.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/zoom.h"
#include "resources/resources.h"
#include "shell/about_dialog.h"
#include "shell/login_dialog.h"
#include "shell/picture_step.h"
#include "shell/text_window.h"
#include "sky/sky_window.h"
#include "telescope/telescope_window.h"

namespace zelt {

namespace {

constexpr const char* QuitCaption = "** Exercise Finished? **";
constexpr const char* QuitQuestion = "Do You Really Want to Quit this Exercise?";

bool AskDeleteObsoleteOptions() {
    return plat::MessageBox(nullptr, ObsoleteOptionsText, ObsoleteOptionsCaption,
                            plat::MbYesNo | plat::MbIconExclamation) == plat::IdYes;
}

void TellOptionsRestored() {
    plat::MessageBox(nullptr, RestoredOptionsText, RestoredOptionsCaption, plat::MbOk | plat::MbIconInformation);
}

}  // namespace

MainWindow::MainWindow() : plat::Window(nullptr, MainTitle) {
    SetKind(plat::WindowKind::Frame);
    plat::WindowStyle style;
    style.caption = true;
    style.sizingBorder = true;
    style.systemMenu = false;
    style.minimizeBox = false;
    style.maximizeBox = false;
    SetStyle(style);
    SetClientSize(MainClientWidth, MainClientHeight);
    SetPosition(0, 0);
    SetMenu(MainMenu());
    SetIcon("ICON_2");
    SetClassName("MainWindow");

    if (!LoadOptions(Options, AskDeleteObsoleteOptions, TellOptionsRestored)) {
        SetDefaultOptions(Options);
        SaveOptions(Options);
    }

    for (auto& name : StudentNames) name.clear();
    CurrentTableNumber = FieldText(Options.TableNumber);
    SkyView = nullptr;
    TelescopePanel = nullptr;
    PhotoPanel = nullptr;
    State = MainState::LoggedOut;
    Clock = ReadClock();
}

MainWindow::~MainWindow() {
    // The diagram, the log and the session file let go of the session before it goes.
    if (Diagram != nullptr) {
        Diagram->Closed = nullptr;
        Diagram->DetachSession();
    }
    if (ReadingsLog != nullptr) {
        ReadingsLog->Closed = nullptr;
        ReadingsLog->Destroy();
        ReadingsLog = nullptr;
    }
    keeper_.reset();
    // The sky view lets go of its drawing resources and stars before the children go.
    if (SkyView != nullptr) {
        SkyView->Finalise();
        SkyView = nullptr;
    }
}

void MainWindow::OnCommand(int id) {
    switch (id) {
        case CmLogIn: LogIn(); break;
        case CmStart: Start(); break;
        case CmReadings: ShowReadings(); break;
        case CmDiagram: ShowDiagram(); break;
        case CmQuit: Quit(); break;
        case CmHelpOnHelp:
        case CmHelpGettingStarted:
        case CmHelpTakingData:
        case CmHelpUser: ShowHelp(id); break;
        case CmAbout: ShowAbout(); break;
        case CmZoomFit: plat::ChooseZoom(plat::FittingZoom(plat::AvailableScreenSize(), plat::FrameSizeAtOne(*this))); break;
        case CmZoom1:
        case CmZoom2:
        case CmZoom3: plat::ChooseZoom(id - CmZoom1 + 1); break;
        default: break;
    }
}

void MainWindow::LogIn() {
    if (State != MainState::LoggedOut) return;  // the state only moves forward
    RunLogin(*this);
    EnableMenuItem(CmStart, true);
    EnableMenuItem(CmLogIn, false);
    DrawMenuBar();
    State = MainState::LoggedIn;
    {
        plat::Surface dc = NewDc();
        Paint(dc);
    }
    RandomSource::ReseedFromClock();
}

void MainWindow::Start() {
    if (State != MainState::LoggedIn) return;
    EnableMenuItem(CmStart, false);
    EnableMenuItem(CmReadings, true);
    // Magnitudes hidden: the students are meant to work them out, the diagram too.
    EnableMenuItem(CmDiagram, Options.ShowMagnitudes != 0);
    DrawMenuBar();
    State = MainState::Started;
    if (!Session) Session = std::make_unique<ObservingSession>();
    Session->StudentNames = StudentNames;
    Session->TableNumber = CurrentTableNumber;

    // The sky view comes last: it sets the telescope's first pointing through us.
    auto* telescope = new TelescopeWindow(*this);
    WireTelescope(telescope->Model().Hooks);
    telescope->Create();
    if (telescope->IsCreated()) TelescopePanel = telescope;
    auto* photometer = new PhotoWindow(*this, Options, Clock);
    WirePhotometer(photometer->Hooks);
    photometer->Create();
    if (photometer->IsCreated()) PhotoPanel = photometer;
    auto* sky = new SkyWindow(*this, Options, SkyHooks());
    sky->Create();
    if (sky->IsCreated()) SkyView = sky;

    {
        plat::Surface dc = NewDc();
        DrawStartedScreen(dc);
    }
    StartClock();

    // An earlier run that ended without Quit may have left readings to take back.
    keeper_ = std::make_unique<SessionKeeper>(*this, *Session);
    keeper_->Open();
}

void MainWindow::ShowReadings() {
    if (State != MainState::Started || !Session) return;
    if (ReadingsLog != nullptr) {
        ReadingsLog->BringToFront();
        return;
    }
    ReadingsLog = new ReadingsLogWindow(*this, *Session, Options.ShowMagnitudes, Options.ShowIdComments);
    ReadingsLog->Closed = [this] { ReadingsLog = nullptr; };
    ReadingsLog->Create();
}

void MainWindow::ShowDiagram() {
    if (State != MainState::Started || !Session || Options.ShowMagnitudes == 0) return;
    if (Diagram != nullptr) {
        Diagram->BringToFront();
        return;
    }
    Diagram = new DiagramWindow(*this, *Session, Options);
    Diagram->Closed = [this] { Diagram = nullptr; };
    Diagram->Create();
    Diagram->BringToFront();  // the arrow keys move the sequence at once
}

// The panels never see each other: what one needs of another goes through here,
// and finds nothing once that panel is gone.

void MainWindow::WireTelescope(TelescopeHooks& h) {
    h.MoveView = [this](MotionKind kind) -> std::optional<Real> {
        return SkyView != nullptr ? SkyView->Step(kind) : std::nullopt;
    };
    h.DriftUnseen = [this]() -> std::optional<Real> {
        if (SkyView == nullptr) return std::nullopt;
        SkyView->ViewOffsetX += 1.0L;
        return SkyView->ViewCentreRA();
    };
    h.SyncView = [this](Real, Real) {
        if (SkyView != nullptr) SkyView->SyncToPointing();
    };
    h.SelectField = [this](Real, Real) { return SkyView != nullptr ? SkyView->SelectFieldForPointing() : 0.0L; };
    h.ShowMessage = [this](const std::string& text) {
        if (SkyView != nullptr) SkyView->ShowMessage(text);
    };
    h.DrawDome = [this](Real fraction) {
        if (SkyView != nullptr) SkyView->DrawDome(fraction);
    };
    h.RefreshView = [this] {
        if (SkyView != nullptr) SkyView->Refresh();
    };
    h.MoveStep = [this]() -> uint8_t { return SkyView != nullptr ? SkyView->MoveStep : 1; };
    h.SetMoveStep = [this](uint8_t step) {
        if (SkyView != nullptr) SkyView->MoveStep = step;
    };
    h.EnablePhotometer = [this](bool enabled) {
        if (PhotoPanel == nullptr) return;
        if (enabled) PhotoPanel->EnableControls();
        else PhotoPanel->DisableControls();
    };
    h.ReadingUnderway = [this] { return PhotoPanel != nullptr && PhotoPanel->Model().InProgress; };
}

void MainWindow::WirePhotometer(PhotoWindowHooks& h) {
    h.LockTelescope = [this](bool locked) {
        if (TelescopePanel != nullptr) TelescopePanel->Model().LockButtons(locked);
    };
    h.Pointing = [this] { return TelescopePanel != nullptr ? TelescopePanel->State().Pointing() : SkyPointing{}; };
    h.Catalogue = [this]() -> const StarCatalog* { return SkyView != nullptr ? &SkyView->Catalog() : nullptr; };
    h.ReadingRecorded = [this](const Reading& r) {
        if (!Session) return;
        // The record names the field in view, which only the sky view knows.
        Reading stamped = r;
        if (stamped.FieldTitle.empty() && SkyView != nullptr) stamped.FieldTitle = SkyView->CurrentFieldTitle();
        Session->Add(std::move(stamped));
    };
}

SkyWindowHooks MainWindow::SkyHooks() {
    SkyWindowHooks h;
    h.Telescope = [this]() -> const TelescopeState* {
        return TelescopePanel != nullptr ? &TelescopePanel->State() : nullptr;
    };
    h.StartPointing = [this](const CoordPair& target) {
        if (TelescopePanel != nullptr) TelescopePanel->Model().SetStartPointing(target);
    };
    h.DriftPeriodChanged = [this](uint16_t ms) {
        if (TelescopePanel != nullptr) TelescopePanel->Model().SetDriftPeriod(ms);
    };
    h.ClosedDomeShown = [this] {
        if (TelescopePanel != nullptr) TelescopePanel->Model().ClosedDomeShown();
    };
    h.Gone = [this] { SkyView = nullptr; };
    return h;
}

void MainWindow::Quit() {
    int answer = ReminderNotShown;
    std::string reminder = FieldText(Options.ReminderFile);
    if (!reminder.empty()) {
        std::string path = Cut(FieldText(Options.Directory) + reminder);
        answer = ShowReminderAndAsk(this, path, QuitCaption, plat::MbOkCancel | plat::MbIconStop);
    }
    if (answer == ReminderNotShown)
        answer = plat::MessageBox(this, QuitQuestion, QuitCaption, plat::MbYesNo | plat::MbIconStop);
    if (answer != plat::IdOk && answer != plat::IdYes) return;

    StopTimer(ClockTimerId);
    if (keeper_) keeper_->EndCleanly();
    if (SkyView != nullptr) {
        SkyView->Finalise();
        SkyView = nullptr;
    }
    Destroy();
}

void MainWindow::ShowHelp(int command) { ::zelt::ShowHelp(*this, command); }

void MainWindow::ShowAbout() { ShowAboutDialog(this, ProgramVersion); }

void MainWindow::OnTimer(int id) {
    (void)id;  // every timer of the main window is the clock
    OnClockTick();
}

void MainWindow::OnClockTick() { DrawClock(); }

void MainWindow::OnChildDestroyed(plat::Window& child) {
    (void)child;  // whichever child it was, the sky view reference goes
    SkyView = nullptr;
}

void MainWindow::OnDestroy() {}

void MainWindow::Paint(plat::Surface& surface) {
    switch (State) {
        case MainState::LoggedOut:
            PaintPicture(*this, surface);
            break;
        case MainState::LoggedIn:
            FillBackground(surface);
            PaintPicture(*this, surface);
            break;
        case MainState::Started:
            Is256Colour = IsDisplay256Colour();
            DrawStartedScreen(surface);
            break;
    }
}

void MainWindow::FillBackground(plat::Surface& surface) {
    surface.FillRect(plat::Rect{0, 0, MainClientWidth, MainClientHeight}, plat::LightGreyBrush);
}

void MainWindow::DrawStartedScreen(plat::Surface& surface) {
    FillBackground(surface);
    if (TelescopePanel != nullptr) TelescopePanel->DrawPanel(surface);
    if (PhotoPanel != nullptr) PhotoPanel->DrawSettings();
    plat::Font font = surface.SelectFont(plat::Font::FixedAnsi);
    plat::BackgroundMode mode = surface.SetBackgroundMode(plat::BackgroundMode::Transparent);
    surface.TextOut(160, 336, DateText(Clock));
    surface.TextOut(315, 336, "Local Time: " + HoursMinutesText(Clock.Time, 0, ":", ""));
    surface.SelectFont(font);
    surface.SetBackgroundMode(mode);
}

void MainWindow::DrawClock() {
    Clock.Time = ReadClockTime();
    std::string text = "Local Time: " + HoursMinutesText(Clock.Time, 0, ":", "  ");
    // Opaque grey and the two trailing blanks wipe out the previous time.
    plat::Surface dc = NewDc();
    dc.SelectFont(plat::Font::FixedAnsi);
    dc.SetBackgroundMode(plat::BackgroundMode::Opaque);
    dc.SetBackgroundColour(plat::LightGrey);
    dc.TextOut(315, 336, text);
}

void MainWindow::StartClock() {
    DrawClock();
    StartTimer(ClockTimerId, ClockTimerPeriod);
}

}  // namespace zelt
