// CSVNAME: the file name for the readings saved as CSV, one edit box and OK/Cancel.
#include "resources/resources.h"
#include "resources/template_controls.h"

namespace zelt {

namespace {

using namespace tpl;

plat::DialogTemplate MakeCsvNameTemplate() {
    plat::DialogTemplate t;
    t.name = "CSVNAME";
    t.caption = "Save Readings As CSV";
    t.x = 30; t.y = 30; t.width = 200; t.height = 62;
    t.controls = {
        Label("Save the readings in the file:", 8, 8, 184, 8),
        Edit(CsvNameField, 8, 20, 184, 12),
        DefaultButton(1, "&Ok", 168, 40, 24, 14),
        Button(2, "&Cancel", 136, 40, 28, 14),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& CsvNameTemplate() {
    static const plat::DialogTemplate t = MakeCsvNameTemplate();
    return t;
}

}  // namespace zelt
