#pragma once
// The About box.
#include <string>

#include "platform/dialog.h"

namespace plat { class Window; }

namespace zelt {

inline constexpr int IdVersionText = 101;
inline constexpr int VersionTextLength = 20;

class AboutDialog : public plat::Dialog {
public:
    AboutDialog(plat::Window* owner, const std::string& version);

    std::string VersionText;  // "Version " + the version, at most 20 characters

    void SetupWindow() override;
};

// Runs the About dialog once, modally, showing "Version " + version.
void ShowAboutDialog(plat::Window* owner, const std::string& version);

}  // namespace zelt
