#pragma once
// Builders for the controls of the dialog templates (positions and sizes in dialog units).
#include <string>

#include "platform/dialog.h"

namespace zelt::tpl {

inline plat::ControlTemplate Control(plat::ControlKind kind, int id, const std::string& text,
                                     int x, int y, int w, int h) {
    plat::ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x; c.y = y; c.width = w; c.height = h;
    return c;
}

inline plat::ControlTemplate Label(const std::string& text, int x, int y, int w, int h,
                                   plat::TextAlign align = plat::TextAlign::Left, int id = -1) {
    plat::ControlTemplate c = Control(plat::ControlKind::Static, id, text, x, y, w, h);
    c.align = align;
    return c;
}

struct EditFlags {
    plat::TextAlign align = plat::TextAlign::Left;
    bool scrolling = true;  // scrolls its text horizontally
    bool masked = false;    // shows a mask character for each character
};

// Every edit control of the templates has a border.
inline plat::ControlTemplate Edit(int id, int x, int y, int w, int h, EditFlags flags = {}) {
    plat::ControlTemplate c = Control(plat::ControlKind::Edit, id, "", x, y, w, h);
    c.align = flags.align;
    c.autoScroll = flags.scrolling;
    c.masked = flags.masked;
    c.border = true;
    return c;
}

inline plat::ControlTemplate CheckBox(int id, const std::string& text, int x, int y, int w, int h) {
    return Control(plat::ControlKind::CheckBox, id, text, x, y, w, h);
}

inline plat::ControlTemplate DefaultButton(int id, const std::string& text, int x, int y, int w, int h) {
    return Control(plat::ControlKind::DefaultPushButton, id, text, x, y, w, h);
}

inline plat::ControlTemplate Button(int id, const std::string& text, int x, int y, int w, int h) {
    return Control(plat::ControlKind::PushButton, id, text, x, y, w, h);
}

inline plat::ControlTemplate Icon(const std::string& resource, int x, int y, int w, int h) {
    return Control(plat::ControlKind::Icon, -1, resource, x, y, w, h);
}

}  // namespace zelt::tpl
