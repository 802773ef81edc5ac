#pragma once
// The main window's picture before the exercise starts: the colour-depth test, the
// choice of the logo or title file, and drawing it (or the "BMP File Error" message).
namespace plat { class Surface; }

namespace zelt {

class MainWindow;

// Sets main.Is256Colour and draws the picture of main.State (LoggedOut: logo,
// LoggedIn: title) at (0, 0).
void PaintPicture(MainWindow& main, plat::Surface& surface);

}  // namespace zelt
