// LOGIN, PW_DIALOG and PWCONF_DIALOG: the student login and the instructor's password.
#include "resources/resources.h"
#include "resources/template_controls.h"

namespace zelt {

namespace {

using namespace tpl;
using plat::TextAlign;

plat::DialogTemplate MakeLoginTemplate() {
    plat::DialogTemplate t;
    t.name = "LOGIN";
    t.caption = "Student Accounting";
    t.x = 44; t.y = 27; t.width = 220; t.height = 154;
    t.controls = {
        Label("Enter Student Name(s)  (firstname...lastname)", 36, 15, 150, 8),
        Label("Student # 1:", 7, 41, 41, 8),
        Label("Student # 2:", 7, 65, 40, 8),
        Label("Student # 3:", 7, 89, 41, 8),
        Label("Student # 4:", 7, 113, 40, 8),
        Edit(1011, 50, 39, 155, 12),
        Edit(1012, 50, 63, 155, 12),
        Edit(1013, 50, 87, 155, 12),
        Edit(1014, 50, 111, 155, 12),
        Label("Laboratory Table Number:", 18, 134, 86, 9),
        Edit(1015, 108, 133, 22, 11, {.align = TextAlign::Right}),
        DefaultButton(1, "&OK", 180, 132, 24, 14),
    };
    return t;
}

// The two password dialogs differ only in name, caption, place and label.
plat::DialogTemplate MakePasswordTemplate(const std::string& name, const std::string& caption,
                                          int x, int y, const std::string& label) {
    plat::DialogTemplate t;
    t.name = name;
    t.caption = caption;
    t.x = x; t.y = y; t.width = 130; t.height = 59;
    t.controls = {
        Edit(101, 68, 14, 57, 12, {.masked = true}),
        DefaultButton(1, "&Ok", 41, 39, 24, 14),
        Button(2, "&Cancel", 70, 39, 24, 14),
        Label(label, 7, 16, 55, 8, TextAlign::Right),
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& LoginTemplate() {
    static const plat::DialogTemplate t = MakeLoginTemplate();
    return t;
}

const plat::DialogTemplate& PasswordTemplate() {
    static const plat::DialogTemplate t =
        MakePasswordTemplate("PW_DIALOG", "Password Required!", 77, 46, "Enter Password:");
    return t;
}

const plat::DialogTemplate& PasswordConfirmTemplate() {
    static const plat::DialogTemplate t =
        MakePasswordTemplate("PWCONF_DIALOG", "Confirm Password Change", 96, 69, "New Password:");
    return t;
}

}  // namespace zelt
