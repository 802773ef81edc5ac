#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/web_screen.h"

namespace {

// The page script (page.js) keeps the input queue in Module.zeltEvents.
EM_JS(void, zelt_visible_size, (int* out), {
    const v = Module.zeltVisible ? Module.zeltVisible() : [633, 456];
    HEAP32[out >> 2] = v[0] | 0;
    HEAP32[(out >> 2) + 1] = v[1] | 0;
});
EM_JS(void, zelt_show_layout, (const char* json), { if (Module.zeltLayout) Module.zeltLayout(UTF8ToString(json)); });
EM_JS(void, zelt_set_title, (const char* title), {
    if (typeof document !== "undefined") document.title = UTF8ToString(title);
});
// The rows top to top + rows - 1 of a surface w by h, as bytes R, G, B, A at rgba.
EM_JS(void, zelt_show_surface, (int id, const unsigned char* rgba, int w, int h, int top, int rows), {
    if (Module.zeltShow) Module.zeltShow(id, HEAPU8.subarray(rgba, rgba + w * rows * 4), w, h, top, rows);
});
// An event: twelve numbers, then the length of its text in UTF-8 (fetched next).
// None while the page holds the input back (the program's files still coming).
EM_JS(int, zelt_next_event, (int* out), {
    const q = Module.zeltEvents;
    if (!q || q.length === 0 || Module.zeltInputHeld) return 0;
    const e = q.shift();
    for (let i = 0; i < 12; ++i) HEAP32[(out >> 2) + i] = e[i] | 0;
    Module.zeltEventText = typeof e[12] === "string" ? e[12] : "";
    HEAP32[(out >> 2) + 12] = lengthBytesUTF8(Module.zeltEventText);
    return 1;
});
EM_JS(void, zelt_event_text, (char* out, int size), { stringToUTF8(Module.zeltEventText, out, size); });
EM_JS(double, zelt_now, (), { return performance.now(); });
EM_JS(void, zelt_beep, (), { if (Module.zeltBeep) Module.zeltBeep(); });
EM_JS(void, zelt_announce, (const char* text), { if (Module.zeltAnnounce) Module.zeltAnnounce(UTF8ToString(text)); });
EM_JS(void, zelt_ended, (), { if (Module.zeltEnded) Module.zeltEnded(); });
EM_JS(int, zelt_download, (const char* path, const char* name), {
    if (!Module.zeltDownload) return 0;
    Module.zeltDownload(UTF8ToString(path), UTF8ToString(name));
    return 1;
});
// Another tab took the program over: this one keeps still from now on.
EM_JS(int, zelt_halted, (), { return Module.zeltHalted ? 1 : 0; });
// A message of the page's (its storage) for the program's own message box, as
// caption and text in one UTF-8 string parted by a NUL: its size, then the string.
EM_JS(int, zelt_notice_size, (), {
    const q = Module.zeltNotices;
    return q && q.length ? lengthBytesUTF8(q[0][0] + String.fromCharCode(0) + q[0][1]) + 1 : 0;
});
EM_JS(void, zelt_take_notice, (char* out, int size), {
    const n = Module.zeltNotices.shift();
    stringToUTF8(n[0] + String.fromCharCode(0) + n[1], out, size);
});

}  // namespace

namespace plat::web::page {

void SetTitle(const std::string& title) { zelt_set_title(title.c_str()); }

Size VisibleSize() {
    int v[2] = {};
    zelt_visible_size(v);
    return {v[0], v[1]};
}

void ShowLayout(const std::string& json) { zelt_show_layout(json.c_str()); }

void ShowSurface(int id, const Image& picture, RowSpan changed) {
    // The canvas bytes of the changed rows, in a buffer kept from one call to the next
    // (taken, not cleared, when it grows: every word of it is written).
    static std::unique_ptr<uint32_t[]> bytes;
    static size_t capacity = 0;
    const size_t words = static_cast<size_t>(picture.Width()) * changed.rows;
    if (words > capacity) {
        bytes.reset();
        bytes.reset(new uint32_t[words]);
        capacity = words;
    }
    CanvasBytes(picture, changed, bytes.get());
    zelt_show_surface(id, reinterpret_cast<const unsigned char*>(bytes.get()), picture.Width(), picture.Height(),
                      changed.top, changed.rows);
}

bool NextEvent(Event& e) {
    int v[13] = {};
    if (!zelt_next_event(v)) return false;
    e = Event::At(static_cast<Event::Kind>(v[0]), v[1], v[2]);
    e.x = v[1];
    e.y = v[2];
    e.button = v[3];
    e.clicks = v[4];
    e.key = v[5];
    e.alt = v[6] != 0;
    e.ctrl = v[7] != 0;
    e.shift = v[8] != 0;
    e.surface = v[9];
    e.control = v[10];
    e.action = static_cast<Event::Action>(v[11]);
    if (v[12] > 0) {
        std::vector<char> text(static_cast<size_t>(v[12]) + 1);
        zelt_event_text(text.data(), static_cast<int>(text.size()));
        e.text.assign(text.data(), static_cast<size_t>(v[12]));
    }
    return true;
}

double Now() { return zelt_now(); }
void Sleep(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds < 0 ? 0 : milliseconds));
    while (zelt_halted()) emscripten_sleep(1000);
}
void Beep() { zelt_beep(); }
void Announce(const std::string& text) { zelt_announce(text.c_str()); }
void Ended() { zelt_ended(); }
bool Download(const std::string& path, const std::string& name) { return zelt_download(path.c_str(), name.c_str()) != 0; }

bool NextNotice(std::string& caption, std::string& text) {
    const int size = zelt_notice_size();
    if (size <= 0) return false;
    std::vector<char> notice(static_cast<size_t>(size));
    zelt_take_notice(notice.data(), size);
    caption = notice.data();
    text = notice.data() + caption.size() + 1;
    return true;
}

}  // namespace plat::web::page

// What the page's tests read: the texts on the screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zelt_screen_texts() {
    static std::string texts;
    texts = plat::web::TextsJson();
    return texts.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zelt_dialog_controls() {
    static std::string controls;
    controls = plat::web::DialogJson();
    return controls.c_str();
}
