// STARTUP: the instructor's start-up options (file names, switches, numbers, password).
#include "resources/resources.h"

namespace zelt {

namespace {

using plat::ControlKind;
using plat::ControlTemplate;

ControlTemplate Label(const std::string& text, int x, int y, int w, int h) {
    ControlTemplate c;
    c.kind = ControlKind::Static;
    c.text = text;
    c.x = x; c.y = y; c.width = w; c.height = h;
    return c;
}

ControlTemplate Field(int id, int x, int y, int w, int h, bool scrolling, bool masked = false) {
    ControlTemplate c;
    c.kind = ControlKind::Edit;
    c.id = id;
    c.x = x; c.y = y; c.width = w; c.height = h;
    c.autoScroll = scrolling;
    c.masked = masked;
    c.border = true;
    return c;
}

ControlTemplate CheckBox(int id, const std::string& text, int x, int y, int w, int h) {
    ControlTemplate c;
    c.kind = ControlKind::CheckBox;
    c.id = id;
    c.text = text;
    c.x = x; c.y = y; c.width = w; c.height = h;
    return c;
}

ControlTemplate Button(ControlKind kind, int id, const std::string& text, int x, int y, int w, int h) {
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x; c.y = y; c.width = w; c.height = h;
    return c;
}

plat::DialogTemplate MakeStartupTemplate() {
    constexpr bool scrolling = true, fixed = false;
    plat::DialogTemplate t;
    t.name = "STARTUP";
    t.caption = "Startup Parameters/Options";
    t.x = 19; t.y = 16; t.width = 228; t.height = 192;
    t.controls = {
        Field(301, 64, 8, 123, 12, scrolling),
        Field(302, 64, 24, 52, 12, scrolling),
        Field(303, 64, 40, 52, 12, scrolling),
        Field(304, 64, 56, 52, 12, scrolling),
        Field(305, 64, 72, 52, 12, scrolling),
        Field(307, 64, 88, 52, 12, scrolling),
        Field(310, 64, 104, 52, 12, scrolling),
        Field(311, 64, 120, 52, 12, scrolling),
        Field(312, 64, 136, 52, 12, scrolling),
        Field(314, 64, 152, 52, 12, scrolling),
        CheckBox(401, "Show Magnitudes", 140, 25, 69, 12),
        CheckBox(402, "Show ID, Comments", 140, 37, 76, 12),
        CheckBox(403, "Show Field Size", 140, 49, 76, 12),
        CheckBox(404, "True Photon Statistics", 140, 61, 80, 12),
        Field(308, 203, 77, 17, 12, fixed),
        Field(309, 203, 93, 17, 12, fixed),
        Field(315, 201, 109, 19, 12, fixed),
        Field(313, 198, 125, 22, 12, fixed),
        Field(399, 162, 146, 60, 13, scrolling, true),
        Button(ControlKind::DefaultPushButton, 1, "&Ok", 123, 172, 24, 14),
        Button(ControlKind::PushButton, 2, "&Cancel", 90, 172, 24, 14),
        Label("Directory Path", 10, 10, 49, 8),
        Label("256-Color Logo", 4, 26, 51, 8),
        Label("16-Color Logo", 8, 42, 46, 8),
        Label("256-Color Title", 9, 58, 50, 8),
        Label("16-Color Title", 12, 74, 45, 8),
        Label("Star Field List", 9, 90, 47, 8),
        Label("Start Help File", 9, 106, 47, 8),
        Label("Data Help File", 9, 122, 47, 8),
        Label("User Help File", 9, 138, 47, 8),
        Label("Reminder File", 9, 154, 47, 8),
        Label("Password", 125, 149, 35, 8),
        Label("16 Chrs Max, Case Sensitive", 129, 160, 94, 9),
        Label("UT - Local Time (Hrs)", 130, 79, 68, 8),
        Label("Image Bias (Mag)", 141, 95, 59, 8),
        Label("Base Magnitude (Mag)", 123, 111, 75, 8),
        Label("Table Number", 146, 124, 49, 8),
        Label("4 Chrs Max", 153, 134, 39, 8),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& StartupTemplate() {
    static const plat::DialogTemplate t = MakeStartupTemplate();
    return t;
}

}  // namespace zelt
