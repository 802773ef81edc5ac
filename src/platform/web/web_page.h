#pragma once
// The page around the program: its surfaces, title, clock, input queue, sound and
// downloads, reached through a few calls into the page's script.
#include <string>

#include "platform/image.h"
#include "platform/web/row_span.h"

namespace plat::web {
struct Event;
}

namespace plat::web::page {

void SetTitle(const std::string& title);
// What the page's visible area holds, in program pixels.
Size VisibleSize();
// Where the surfaces lie and what the page's elements over them are (JSON).
void ShowLayout(const std::string& json);
// A surface's pixels: the page's canvas for it is given the changed rows of them.
void ShowSurface(int id, const Image& pixels, RowSpan changed);
// The next input event the page has queued; false when there is none.
bool NextEvent(Event& e);
double Now();                     // milliseconds
void Sleep(int milliseconds);     // lets the page run (its events, its painting); never returns once another tab took over
void Beep();
// Said politely by a screen reader (the page's live region).
void Announce(const std::string& text);
// The program has ended: the page says so.
void Ended();
// Offers a file of the program's folder to the user as a download; false where
// there is no page to download to (the tests under Node).
bool Download(const std::string& path, const std::string& name);
// The next message the page has for the user (its storage failing); false when none.
bool NextNotice(std::string& caption, std::string& text);

}  // namespace plat::web::page
