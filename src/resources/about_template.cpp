// HELP_ABOUT: the exercise's name, the program icon and the version.
#include "resources/resources.h"
#include "resources/template_controls.h"

namespace zelt {

namespace {

using namespace tpl;

plat::DialogTemplate MakeAboutTemplate() {
    using plat::TextAlign;
    plat::DialogTemplate t;
    t.name = "HELP_ABOUT";
    t.caption = "About This Exercise";
    t.x = 55; t.y = 54; t.width = 186; t.height = 92;
    t.controls = {
        Label("ZELT Astronomy Exercises", 4, 7, 178, 11, TextAlign::Centre),
        Label("Cygnara Photometry Exercise", 42, 35, 100, 8, TextAlign::Centre),
        Icon("ICON_2", 25, 49, 16, 16),
        Label("", 62, 46, 65, 8, TextAlign::Centre, 101),
        DefaultButton(1, "&OK", 145, 66, 24, 14),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& AboutTemplate() {
    static const plat::DialogTemplate t = MakeAboutTemplate();
    return t;
}

}  // namespace zelt
