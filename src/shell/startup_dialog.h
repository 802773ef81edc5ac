#pragma once
// The instructor's start-up options: every option edited in place in the main
// window's record, the password change with its confirmation, and the save.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/numeric.h"
#include "platform/dialog.h"
#include "shell/startup_values.h"

namespace plat { class Window; }

namespace zelt {

struct PhotOpts;

// Control ids of STARTUP.
enum StartupControl : int {
    IdDirectory = 301, IdLogo256 = 302, IdLogo16 = 303, IdTitle256 = 304, IdTitle16 = 305,
    IdStarFieldList = 307, IdUTOffset = 308, IdImageBias = 309, IdStartHelp = 310,
    IdDataHelp = 311, IdUserHelp = 312, IdTable = 313, IdReminder = 314, IdBaseMagnitude = 315,
    IdStartupPassword = 399,
    IdShowMagnitudes = 401, IdShowIdComments = 402, IdShowFieldSize = 403, IdTruePhotonStatistics = 404,
};

inline constexpr int FileNameLength = 12;
inline constexpr int NumberFieldLength = 4;

class StartupDialog : public plat::Dialog {
public:
    StartupDialog(plat::Window* owner, PhotOpts& target);

    PhotOpts& Target;
    bool Finished = false;
    bool PhotonModelWasOn = false;

    void SetupWindow() override;
    void OnCommand(int id) override;

private:
    void Accept();
};

// Runs the dialog on `options` until Finished.
void RunStartupDialog(plat::Window* owner, PhotOpts& options);

}  // namespace zelt
