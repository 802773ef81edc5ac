// FILENAME: the small dialog that asks for the name of a file to write.
#include "resources/resources.h"
#include "resources/template_controls.h"

namespace zelt {

namespace {

using namespace tpl;

plat::DialogTemplate MakeFileNameTemplate() {
    plat::DialogTemplate t;
    t.name = "FILENAME";
    t.caption = "Save";
    t.x = 30; t.y = 30; t.width = 180; t.height = 62;
    t.controls = {
        Label("File name:", 8, 8, 164, 8, plat::TextAlign::Left, 100),
        Edit(101, 8, 20, 164, 12),
        DefaultButton(1, "&Ok", 150, 42, 24, 14),
        Button(2, "&Cancel", 116, 42, 30, 14),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& FileNameTemplate() {
    static const plat::DialogTemplate t = MakeFileNameTemplate();
    return t;
}

}  // namespace zelt
