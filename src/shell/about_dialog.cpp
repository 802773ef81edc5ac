#include "shell/about_dialog.h"

#include "core/fixed_text.h"
#include "resources/resources.h"
#include "shell/dialog_text.h"

namespace zelt {

AboutDialog::AboutDialog(plat::Window* owner, const std::string& version)
    : plat::Dialog(owner, FindDialogTemplate("HELP_ABOUT")), VersionText(Cut("Version " + version, VersionTextLength)) {}

void AboutDialog::SetupWindow() { SetItemText(*this, IdVersionText, VersionText, VersionTextLength); }

void ShowAboutDialog(plat::Window* owner, const std::string& version) {
    AboutDialog dialog(owner, version);
    dialog.Execute();
}

}  // namespace zelt
