#pragma once
// The file name for the readings saved as CSV (template CSVNAME): the name offered,
// or another the student types; a name left empty is asked for again.
#include <string>

#include "platform/dialog.h"

namespace zelt {

inline constexpr int CsvNameLength = 255;

class CsvNameDialog : public plat::Dialog {
public:
    CsvNameDialog(plat::Window* owner, const std::string& offered);

    std::string FileName;  // as typed, without blanks at either end

    void SetupWindow() override;
    void OnCommand(int id) override;
};

}  // namespace zelt
