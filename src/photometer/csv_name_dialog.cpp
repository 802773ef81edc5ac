#include "photometer/csv_name_dialog.h"

#include "platform/message_box.h"
#include "resources/resources.h"
#include "shell/dialog_text.h"

namespace zelt {

CsvNameDialog::CsvNameDialog(plat::Window* owner, const std::string& offered)
    : plat::Dialog(owner, CsvNameTemplate()), FileName(offered) {}

void CsvNameDialog::SetupWindow() { SetItemText(*this, CsvNameField, FileName, CsvNameLength); }

void CsvNameDialog::OnCommand(int id) {
    if (id != plat::IdOk) {
        plat::Dialog::OnCommand(id);
        return;
    }
    std::string typed = GetItemText(*this, CsvNameField, CsvNameLength + 1);
    std::size_t first = typed.find_first_not_of(' '), last = typed.find_last_not_of(' ');
    typed = first == std::string::npos ? "" : typed.substr(first, last - first + 1);
    if (typed.empty()) {
        plat::MessageBox(Owner(), "Please Type a File Name.", "Save As CSV", plat::MbOk | plat::MbIconExclamation);
        return;  // the dialog stays, for the name
    }
    FileName = typed;
    EndDialog(plat::IdOk);
}

}  // namespace zelt
