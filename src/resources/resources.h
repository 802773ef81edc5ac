#pragma once
// The program's resources: the menu, the dialog templates and the icon.
#include <string>

#include "platform/dialog.h"
#include "platform/menu.h"

namespace zelt {

const plat::MenuResource& MainMenu();  // MAIN_MENU
// LOGIN, PW_DIALOG, PWCONF_DIALOG, STARTUP, HELP_ABOUT, COORDIN; the name is
// looked up without regard to letter case. Unknown names give an empty template.
const plat::DialogTemplate& FindDialogTemplate(const std::string& name);
void RegisterIcons();  // ICON_2

}  // namespace zelt
