#include "platform/web/web_page.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/web/web_screen.h"

namespace {

// The page script (page.js) keeps the input queue in Module.zeltEvents.
EM_JS(void, zelt_set_canvas_size, (int w, int h), { if (Module.zeltCanvasSize) Module.zeltCanvasSize(w, h); });
EM_JS(void, zelt_set_title, (const char* title), {
    if (typeof document !== "undefined") document.title = UTF8ToString(title);
});
EM_JS(void, zelt_show_picture, (const unsigned char* rgba, int w, int h), {
    if (Module.zeltShow) Module.zeltShow(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(int, zelt_next_event, (int* out), {
    const q = Module.zeltEvents;
    if (!q || q.length === 0) return 0;
    const e = q.shift();
    for (let i = 0; i < 9; ++i) HEAP32[(out >> 2) + i] = e[i] | 0;
    return 1;
});
EM_JS(double, zelt_now, (), { return performance.now(); });
EM_JS(void, zelt_beep, (), { if (Module.zeltBeep) Module.zeltBeep(); });
EM_JS(void, zelt_ended, (), { if (Module.zeltEnded) Module.zeltEnded(); });
EM_JS(void, zelt_download, (const char* path, const char* name), {
    if (Module.zeltDownload) Module.zeltDownload(UTF8ToString(path), UTF8ToString(name));
});

}  // namespace

namespace plat::web::page {

void SetCanvasSize(int width, int height) { zelt_set_canvas_size(width, height); }
void SetTitle(const std::string& title) { zelt_set_title(title.c_str()); }

void ShowPicture(const Image& picture) {
    // The canvas wants bytes R, G, B, A; the image holds 0xFFRRGGBB words.
    static std::vector<unsigned char> rgba;
    const int w = picture.Width(), h = picture.Height();
    rgba.resize(static_cast<size_t>(w) * h * 4);
    const uint32_t* src = picture.Data();
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        const uint32_t p = src[i];
        rgba[4 * i] = static_cast<unsigned char>(p >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(p);
        rgba[4 * i + 3] = 255;
    }
    zelt_show_picture(rgba.data(), w, h);
}

bool NextEvent(Event& e) {
    int v[9] = {};
    if (!zelt_next_event(v)) return false;
    e = Event{static_cast<Event::Kind>(v[0])};
    e.x = v[1];
    e.y = v[2];
    e.button = v[3];
    e.clicks = v[4];
    e.key = v[5];
    e.alt = v[6] != 0;
    e.ctrl = v[7] != 0;
    e.shift = v[8] != 0;
    return true;
}

double Now() { return zelt_now(); }
void Sleep(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds < 0 ? 0 : milliseconds)); }
void Beep() { zelt_beep(); }
void Ended() { zelt_ended(); }
void Download(const std::string& path, const std::string& name) { zelt_download(path.c_str(), name.c_str()); }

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
