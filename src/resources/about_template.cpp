// HELP_ABOUT: the exercise's name, the program icon and the version.
#include "resources/resources.h"

namespace zelt {

namespace {

using plat::ControlKind;
using plat::ControlTemplate;

ControlTemplate Control(ControlKind kind, int id, const std::string& text, int x, int y, int w, int h,
                        plat::TextAlign align = plat::TextAlign::Left) {
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x; c.y = y; c.width = w; c.height = h;
    c.align = align;
    return c;
}

plat::DialogTemplate MakeAboutTemplate() {
    using plat::TextAlign;
    plat::DialogTemplate t;
    t.name = "HELP_ABOUT";
    t.caption = "About This Exercise";
    t.x = 55; t.y = 54; t.width = 186; t.height = 92;
    t.controls = {
        Control(ControlKind::Static, -1, "ZELT Astronomy Exercises", 4, 7, 178, 11, TextAlign::Centre),
        Control(ControlKind::Static, -1, "Cygnara Photometry Exercise", 42, 35, 100, 8, TextAlign::Centre),
        Control(ControlKind::Icon, -1, "ICON_2", 25, 49, 16, 16),
        Control(ControlKind::Static, 101, "", 62, 46, 65, 8, TextAlign::Centre),
        Control(ControlKind::DefaultPushButton, 1, "&OK", 145, 66, 24, 14),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& AboutTemplate() {
    static const plat::DialogTemplate t = MakeAboutTemplate();
    return t;
}

}  // namespace zelt
