// STARTUP: the instructor's start-up options (file names, switches, numbers, password).
#include "resources/resources.h"
#include "resources/template_controls.h"

namespace zelt {

namespace {

using namespace tpl;

plat::DialogTemplate MakeStartupTemplate() {
    const EditFlags scrolling{}, fixed{.scrolling = false}, masked{.masked = true};
    plat::DialogTemplate t;
    t.name = "STARTUP";
    t.caption = "Startup Parameters/Options";
    t.x = 19; t.y = 16; t.width = 228; t.height = 192;
    t.controls = {
        Edit(301, 64, 8, 123, 12, scrolling),
        Edit(302, 64, 24, 52, 12, scrolling),
        Edit(303, 64, 40, 52, 12, scrolling),
        Edit(304, 64, 56, 52, 12, scrolling),
        Edit(305, 64, 72, 52, 12, scrolling),
        Edit(307, 64, 88, 52, 12, scrolling),
        Edit(310, 64, 104, 52, 12, scrolling),
        Edit(311, 64, 120, 52, 12, scrolling),
        Edit(312, 64, 136, 52, 12, scrolling),
        Edit(314, 64, 152, 52, 12, scrolling),
        CheckBox(401, "Show Magnitudes", 140, 25, 69, 12),
        CheckBox(402, "Show ID, Comments", 140, 37, 76, 12),
        CheckBox(403, "Show Field Size", 140, 49, 76, 12),
        CheckBox(404, "True Photon Statistics", 140, 61, 80, 12),
        Edit(308, 203, 77, 17, 12, fixed),
        Edit(309, 203, 93, 17, 12, fixed),
        Edit(315, 201, 109, 19, 12, fixed),
        Edit(313, 198, 125, 22, 12, fixed),
        Edit(399, 162, 146, 60, 13, masked),
        DefaultButton(1, "&Ok", 123, 172, 24, 14),
        Button(2, "&Cancel", 90, 172, 24, 14),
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
