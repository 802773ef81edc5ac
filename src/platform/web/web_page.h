#pragma once
// The page around the program: its canvas, title, clock, input queue, sound and
// storage, reached through a few calls into the page's script.
#include <string>

#include "platform/image.h"

namespace plat::web {
struct Event;
}

namespace plat::web::page {

void SetCanvasSize(int width, int height);
void SetTitle(const std::string& title);
void ShowPicture(const Image& picture);  // the canvas shows it
// The next input event the page has queued; false when there is none.
bool NextEvent(Event& e);
double Now();                     // milliseconds
void Sleep(int milliseconds);     // lets the page run (its events, its painting)
void Beep();
// The program has ended: the page says so.
void Ended();
// Offers a file of the program's folder to the user as a download.
void Download(const std::string& path, const std::string& name);

}  // namespace plat::web::page
