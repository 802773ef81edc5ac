#pragma once
// The photometer panel: owns the Photometer model, its four buttons, the reading
// lamp and the 100 ms reading timer; draws settings, progress and results, and the
// star identity and observation stamp in the main window.
//
// Contract used by the main window and the telescope panel (the owner of this file
// may add to it but keeps these):
//   void EnableControls(); void DisableControls();
//   void DrawSettings();                 also called by the main window's paint
//   const Photometer& Model() const;     the reading model (its copy of the star found)
#include <optional>
#include <string>

#include "photometer/photometer.h"
#include "photometer/reading.h"
#include "platform/window.h"
#include "telescope/lamp.h"

namespace zelt {

class MainWindow;

// Control ids of the panel.
enum PhotoControl : int {
    IdFilter = 201, IdSeconds = 202, IdIntegrations = 203, IdTakeReading = 210,
};

inline constexpr int ReadingTimerId = 2;
inline constexpr unsigned ReadingTimerPeriod = 100;

// Shown under "Magnitude" when the sky-subtracted count leaves nothing to measure.
inline constexpr const char* NoSignalText = " NO SIGNAL ";

class PhotoWindow : public plat::Window {
public:
    explicit PhotoWindow(MainWindow& main);
    ~PhotoWindow() override;

    MainWindow& Main;
    plat::PushButton* FilterButton = nullptr;
    plat::PushButton* SecondsButton = nullptr;
    plat::PushButton* IntegrationsButton = nullptr;
    plat::PushButton* TakeReadingButton = nullptr;
    Lamp ReadingLamp;

    // The record of the last reading finished or stopped; the stamp is drawn from it.
    const std::optional<Reading>& LastReading() const { return lastReading_; }

    const Photometer& Model() const { return photometer_; }
    Photometer& Model() { return photometer_; }

    void EnableControls();
    void DisableControls();

    void TakeReading();
    void OnReadingTick();

    void DrawBackground();
    void DrawSettings();
    void DrawElapsed();
    void DrawResults();
    void DrawMeanSky();
    void DrawMagnitude();
    void DrawStarId();
    void DrawObservationStamp(bool erase);

    void SetupWindow() override;
    void Paint(plat::Surface& surface) override;
    void OnCommand(int id) override;
    void OnTimer(int id) override;

private:
    void LockTelescope(bool locked);
    // Fills the record of the reading that just ended, stamps it with the clock and
    // hands it to the observing session.
    void RecordReading(bool stopped);
    // Fixed font and the background mode for one drawing; restored afterwards.
    void Label(int x, int y, const std::string& text);
    void Value(int x, int y, const std::string& text);
    Photometer photometer_;
    Real readingRA_ = 0.0L, readingDec_ = 0.0L;  // the pointing the reading was taken at
    std::optional<Reading> lastReading_;
};

}  // namespace zelt
