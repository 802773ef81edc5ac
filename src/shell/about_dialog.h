#pragma once
// The About box.
#include <string>

namespace plat { class Window; }

namespace zelt {

// Runs the About dialog once, modally, showing "Version " + version.
void ShowAboutDialog(plat::Window* owner, const std::string& version);

}  // namespace zelt
