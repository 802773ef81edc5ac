// ICON_2, the program's icon: a telescope on its tripod under a bright star, drawn
// here pixel by pixel so that no picture file is needed.
#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/image.h"
#include "resources/resources.h"

namespace zelt {

namespace {

constexpr int IconSize = 32;

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

void Stroke(plat::Image& img, double ax, double ay, double bx, double by, double halfWidth,
            plat::Colour c) {
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            if (SegmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by) <= halfWidth) img.SetPixel(x, y, c);
}

}  // namespace

plat::Image DrawProgramIcon() {
    plat::Image img(IconSize, IconSize, plat::Rgb(8, 12, 48));
    // Night sky: darker towards the top, with a few faint stars.
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) img.SetPixel(x, y, plat::Rgb(6, 10 + y, 36 + y * 2));
    const int faint[][2] = {{4, 4}, {12, 2}, {17, 7}, {3, 13}, {9, 9}, {29, 14}, {22, 2}};
    for (const auto& s : faint) img.SetPixel(s[0], s[1], plat::Rgb(200, 200, 230));

    // The bright star: a four-pointed sparkle with a white core.
    const plat::Colour gold = plat::Rgb(255, 214, 64), white = plat::White;
    for (int d = -4; d <= 4; ++d) {
        img.SetPixel(25 + d, 6, gold);
        img.SetPixel(25, 6 + d, gold);
    }
    for (int d = -1; d <= 1; ++d) {
        img.SetPixel(25 + d, 6 + d, gold);
        img.SetPixel(25 + d, 6 - d, gold);
    }
    img.SetPixel(25, 6, white);

    // Tripod legs from the mount to the ground.
    const plat::Colour leg = plat::Rgb(150, 110, 60);
    Stroke(img, 14, 19, 7, 30, 0.8, leg);
    Stroke(img, 14, 19, 14, 30, 0.8, leg);
    Stroke(img, 14, 19, 21, 30, 0.8, leg);
    // The tube, pointing up at the star, with a dark rim and a lighter body.
    Stroke(img, 5, 22, 21, 11, 3.2, plat::Rgb(40, 40, 56));
    Stroke(img, 5, 22, 21, 11, 2.2, plat::Rgb(220, 224, 236));
    Stroke(img, 17, 13.7, 21, 11, 2.2, plat::Rgb(180, 40, 40));  // the dew cap
    Stroke(img, 6, 23, 3, 19.5, 0.9, plat::Rgb(40, 40, 56));     // the eyepiece
    // The mount head.
    Stroke(img, 13, 17.5, 15, 19.5, 1.4, plat::Rgb(60, 60, 70));
    return img;
}

void RegisterIcons() { plat::RegisterIcon("ICON_2", DrawProgramIcon()); }

}  // namespace zelt
