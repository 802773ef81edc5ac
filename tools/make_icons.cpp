// Writes the desktop icons from the program's own 32 x 32 icon: PNGs of 16 to 256
// pixels (each pixel of the result the area-weighted mean of the icon pixels it
// covers, so whole multiples stay crisp) and a scalable SVG of one square per pixel.
// Usage: make_icons <output dir> <icon name>. Built and run by the CMake target "icons".
#include <QImage>
#include <QString>
#include <cstdio>
#include <fstream>
#include <string>

#include "resources/resources.h"

namespace {

QImage Resample(const plat::Image& icon, int size) {
    const int n = icon.Width();
    QImage out(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The output pixel covers [x, x+1) * n / size in icon pixels; weights in 1/size^2.
            long sum[3] = {0, 0, 0};
            for (int sy = y * n / size; sy < ((y + 1) * n + size - 1) / size; ++sy)
                for (int sx = x * n / size; sx < ((x + 1) * n + size - 1) / size; ++sx) {
                    const long wx = std::min((sx + 1) * size, (x + 1) * n) - std::max(sx * size, x * n);
                    const long wy = std::min((sy + 1) * size, (y + 1) * n) - std::max(sy * size, y * n);
                    const plat::Colour c = icon.Pixel(sx, sy);
                    sum[0] += wx * wy * ((c >> 16) & 0xFF);
                    sum[1] += wx * wy * ((c >> 8) & 0xFF);
                    sum[2] += wx * wy * (c & 0xFF);
                }
            const long area = static_cast<long>(n) * n;
            out.setPixel(x, y, qRgb(int((sum[0] + area / 2) / area), int((sum[1] + area / 2) / area),
                                    int((sum[2] + area / 2) / area)));
        }
    return out;
}

std::string Svg(const plat::Image& icon) {
    char buf[96];
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::snprintf(buf, sizeof buf, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" ",
                  icon.Width(), icon.Height());
    svg += buf;
    svg += "viewBox=\"0 0 " + std::to_string(icon.Width()) + " " + std::to_string(icon.Height()) +
           "\" shape-rendering=\"crispEdges\">\n";
    // One rectangle for each run of equal pixels in a row.
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width();) {
            int end = x + 1;
            while (end < icon.Width() && icon.Pixel(end, y) == icon.Pixel(x, y)) ++end;
            std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06X\"/>\n", x,
                          y, end - x, icon.Pixel(x, y) & 0xFFFFFFu);
            svg += buf;
            x = end;
        }
    return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons <output dir> <icon name>\n");
        return 1;
    }
    const std::string dir = argv[1], name = argv[2];
    const plat::Image icon = zelt::DrawProgramIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string path = dir + "/" + std::to_string(size) + ".png";
        if (!Resample(icon, size).save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::ofstream(dir + "/" + name + ".svg") << Svg(icon);
    return 0;
}
