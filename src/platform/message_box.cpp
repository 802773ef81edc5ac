#include "platform/message_box.h"

#include "platform/layer.h"

namespace plat {

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) {
    if (detail::InSession()) return detail::ScriptedMessageBox(text, caption, style);
    detail::EnsureApplication();
    return detail::ShowMessageBox(owner, text, caption, style);
}

void Beep() {
    if (detail::InSession()) {
        detail::CountBeep();
        return;
    }
    detail::SystemBeep();
}

}  // namespace plat
