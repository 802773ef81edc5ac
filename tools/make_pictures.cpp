// Draws the logo and title pictures of the program and writes each as an 8-bit
// and a 4-bit BMP file (40-byte header, full colour table, bottom-up rows):
//   zeltlogo.bmp / zeltlg16.bmp   shown before login
//   cygnalab.bmp / cygnal16.bmp   shown after login
// Usage: make_pictures <output dir>. Built and run by tools/make_pictures.sh.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Two scenes are painted with QPainter and each is then reduced to an indexed picture in two
// colour depths. DrawLogo and DrawTitle paint from back to front, so the order of their calls
// decides what hides what. The helpers that scatter stars and blobs share one random generator
// with a fixed seed, so one build repeats its picture, and an extra draw early on moves everything
// scattered later. WriteBoth takes the finished image through MakePalette, Dither and WriteBmp;
// the indices from Dither mean something only with the palette they were made with.
constexpr int Width = 633, Height = 435;

// Channels are plain ints so that sums and differences do not wrap at 8 bits. The default value is
// black, which WriteBmp relies on for unused colour table entries.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// ---- drawing ---------------------------------------------------------------

void NightSky(QPainter& p, QColor top, QColor horizon) {
    // This must be the first layer: the fill is opaque and covers the whole picture, and a new
    // QImage has undefined contents until it is painted.
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0.0, top);
    sky.setColorAt(1.0, horizon);
    p.fillRect(0, 0, Width, Height, sky);
}

// A faint band of the Milky Way across the sky, made of many soft blobs.
void MilkyWay(QPainter& p, std::mt19937& rng, double x0, double y0, double x1, double y1) {
    // Blob centres are spread evenly along the line from (x0, y0) to (x1, y1) and then pushed off
    // it with a standard deviation of 28 pixels.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> across(0.0, 28.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        double t = u(rng);
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        double off = across(rng);
        x += off * 0.45;
        y += off;
        double r = 6 + 18 * u(rng);
        QRadialGradient blob(x, y, r);
        // An alpha of 10 out of 255 is hardly visible alone; the band appears where many blobs
        // overlap.
        blob.setColorAt(0.0, QColor(150, 160, 210, 10));
        blob.setColorAt(1.0, QColor(150, 160, 210, 0));
        p.setBrush(blob);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// Brightness is expected in 0 to 1. The core radius grows from 0.6 to 2.8 pixels and the glow
// reaches 2.2 times as far, so a star of brightness 1 has a glow of about 6.2 pixels and spikes of
// 13.
void Star(QPainter& p, double x, double y, double brightness, QColor tint) {
    double r = 0.6 + 2.2 * brightness;
    QRadialGradient glow(x, y, r * 2.2);
    QColor core = tint;
    core.setAlpha(255);
    QColor edge = tint;
    edge.setAlpha(0);
    glow.setColorAt(0.0, QColor(255, 255, 255));
    glow.setColorAt(0.35, core);
    glow.setColorAt(1.0, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, y), r * 2.2, r * 2.2);
    if (brightness > 0.8) {  // the brightest get four spikes
        QColor spike = tint;
        spike.setAlpha(150);
        p.setPen(QPen(spike, 1.0));
        double s = 7 + 6 * brightness;
        p.drawLine(QPointF(x - s, y), QPointF(x + s, y));
        p.drawLine(QPointF(x, y - s), QPointF(x, y + s));
    }
}

void Starfield(QPainter& p, std::mt19937& rng, int count, double maxY) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const QColor tints[] = {QColor(255, 255, 255), QColor(200, 215, 255), QColor(255, 235, 200),
                            QColor(255, 210, 170), QColor(180, 200, 255)};
    for (int i = 0; i < count; ++i) {
        // The fifth power pushes most values towards 0: a draw of 0.5 gives about 0.03. Only draws
        // above roughly 0.956 exceed the 0.8 that Star needs for spikes, which is about 4 stars in
        // 100.
        double b = std::pow(u(rng), 5.0);  // many faint stars, few bright ones
        Star(p, u(rng) * Width, u(rng) * maxY, b, tints[rng() % 5]);
    }
}

// A star cluster: stars crowded towards a centre.
void Cluster(QPainter& p, std::mt19937& rng, double cx, double cy, double radius, int count) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The radius is a standard deviation, not a limit, so some stars fall well outside it.
    std::normal_distribution<double> n(0.0, radius);
    for (int i = 0; i < count; ++i) {
        // Brightness starts at 0.25, so cluster stars stand out against the mostly faint field.
        double b = 0.25 + 0.75 * std::pow(u(rng), 2.0);
        // The factor 0.8 flattens the cluster a little. Every third star, starting with the first,
        // gets the warm tint.
        Star(p, cx + n(rng), cy + n(rng) * 0.8, b, i % 3 ? QColor(210, 225, 255) : QColor(255, 240, 210));
    }
}

// Fills everything below a wavy skyline. The two sine weights add up to 1, so the outline stays
// within base plus or minus amplitude: 372 and 12 give heights from 360 to 384.
void Hills(QPainter& p, double base, QColor colour, double amplitude, double phase) {
    QPainterPath ground;
    ground.moveTo(0, Height);
    // The width of 633 is a multiple of 3, so the last step lands exactly on the right edge.
    for (int x = 0; x <= Width; x += 3) {
        double y = base - amplitude * (0.6 * std::sin(x / 97.0 + phase) + 0.4 * std::sin(x / 41.0 + 2 * phase));
        ground.lineTo(x, y);
    }
    ground.lineTo(Width, Height);
    ground.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(ground);
}

// An observatory: a drum building with a dome, its slit open and the telescope
// looking out of it, dimly lit from inside.
void Observatory(QPainter& p, double cx, double groundY, double scale, double tubeAngle) {
    const QColor body(14, 14, 26), rim(40, 44, 70);
    double w = 120 * scale, h = 60 * scale, r = w / 2;
    // The wall is 4 pixels taller than h, so its lower edge lies below groundY.
    QRectF drum(cx - w / 2, groundY - h, w, h + 4);
    p.setPen(QPen(rim, 1.2));
    p.setBrush(body);
    p.drawRect(drum);
    QPainterPath dome;
    dome.moveTo(cx - r, groundY - h);
    // Qt measures these angles in degrees, anticlockwise from three o'clock. Starting at 180 and
    // sweeping -180 goes from the left end over the top to the right end.
    dome.arcTo(QRectF(cx - r, groundY - h - r, 2 * r, 2 * r), 180, -180);
    dome.closeSubpath();
    p.drawPath(dome);
    // The open slit shows a faint red light inside.
    double slit = 16 * scale;
    QPainterPath opening;
    opening.addRect(QRectF(cx - slit / 2, groundY - h - r + 2, slit, r - 2));
    // The clip keeps the slit inside the dome outline. It has to be undone by the restore below,
    // or it would also cut off the tube, which reaches beyond the dome.
    p.save();
    p.setClipPath(dome);
    QLinearGradient glow(0, groundY - h - r, 0, groundY - h);
    glow.setColorAt(0.0, QColor(70, 20, 24));
    glow.setColorAt(1.0, QColor(130, 36, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(opening);
    p.restore();
    // The telescope tube, pointing out through the slit.
    p.save();
    // The pivot lies on the building's axis, 0.35 of the dome radius above its base. Positive
    // angles turn clockwise on screen, so the negated angle lifts the right end. At scale 1 the
    // tube reaches 56 pixels forward and 6 back from the pivot.
    p.translate(cx, groundY - h - r * 0.35);
    p.rotate(-tubeAngle);
    p.setPen(QPen(rim, 1.0));
    p.setBrush(QColor(24, 24, 40));
    p.drawRect(QRectF(-6 * scale, -7 * scale, 62 * scale, 14 * scale));
    p.restore();
    // A door and a small lit window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 48));
    p.drawRect(QRectF(cx - 10 * scale, groundY - 30 * scale, 20 * scale, 30 * scale));
    p.setBrush(QColor(200, 150, 60));
    p.drawRect(QRectF(cx + 24 * scale, groundY - 42 * scale, 9 * scale, 7 * scale));
}

void Title(QPainter& p, const QString& text, const QString& family, int pixelSize, int weight, QColor fill,
           QRectF box, bool shadow = true) {
    QFont font(family);
    // A size in pixels keeps the lettering independent of the screen's resolution setting.
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // 100 is normal spacing, so letters are set slightly wider.
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(font);
    // The shadow goes first, so that the coloured text lies on top of it.
    if (shadow) {
        p.setPen(QColor(0, 0, 0));
        p.drawText(box.translated(2, 2), Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    p.setPen(fill);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, text);
}

QImage DrawLogo() {
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    std::mt19937 rng(20240601);
    NightSky(p, QColor(3, 4, 22), QColor(28, 30, 78));
    MilkyWay(p, rng, -40, 330, 680, -40);
    Starfield(p, rng, 420, 360);
    // The far hills hide stars below their skyline, the observatory stands before them, and the
    // darker, lower hills come last as the foreground.
    Hills(p, 372, QColor(10, 12, 24), 12, 0.7);
    Observatory(p, 488, 366, 1.0, 38);
    Hills(p, 402, QColor(5, 6, 12), 9, 2.1);

    // Both colours are repeated in the fixed palette entries in WriteBoth. Change them together,
    // or the lettering loses its exact colours in the reduced pictures.
    const QColor gold(255, 206, 84), pale(220, 228, 255);
    Title(p, "ZELT", "DejaVu Serif", 104, QFont::Bold, gold, QRectF(0, 52, Width, 120));
    Title(p, "Astronomy Exercises", "DejaVu Sans", 30, QFont::DemiBold, pale, QRectF(0, 166, Width, 40));
    p.setPen(QPen(QColor(255, 206, 84, 200), 1.5));
    p.drawLine(QPointF(166, 214), QPointF(Width - 166, 214));
    Title(p, "A laboratory of the night sky", "DejaVu Serif", 17, QFont::Normal, QColor(190, 198, 230),
          QRectF(0, 220, Width, 30), false);
    Title(p, "Choose Log In from the menu", "DejaVu Sans", 14, QFont::Normal, QColor(170, 176, 205),
          QRectF(20, 404, 300, 28), false);
    return img;
}

QImage DrawTitle() {
    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    std::mt19937 rng(16320840);
    NightSky(p, QColor(2, 3, 16), QColor(36, 26, 70));
    MilkyWay(p, rng, 700, 300, -60, 20);
    Starfield(p, rng, 300, 380);
    // The cluster is drawn over the general star field, and before the hills so that they stay in
    // front.
    Cluster(p, rng, 455, 268, 30, 70);  // an open cluster like Praesepe
    Hills(p, 384, QColor(9, 10, 22), 14, 1.9);
    Observatory(p, 132, 380, 0.9, 40);
    Hills(p, 410, QColor(4, 5, 10), 8, 0.4);

    const QColor gold(255, 206, 84), pale(220, 228, 255);
    Title(p, "Cygnara", "DejaVu Serif", 70, QFont::Bold, gold, QRectF(0, 26, Width, 84));
    Title(p, "Photometry Exercise", "DejaVu Sans", 30, QFont::DemiBold, pale, QRectF(0, 104, Width, 40));
    p.setPen(QPen(QColor(255, 206, 84, 200), 1.5));
    p.drawLine(QPointF(166, 150), QPointF(Width - 166, 150));
    Title(p, "Photoelectric photometry of open star clusters", "DejaVu Serif", 16, QFont::Normal,
          QColor(190, 198, 230), QRectF(0, 156, Width, 26), false);
    Title(p, "Choose Start from the menu to begin", "DejaVu Sans", 14, QFont::Normal, QColor(170, 176, 205),
          QRectF(Width - 330, 404, 310, 28), false);
    return img;
}

// ---- colour reduction --------------------------------------------------------

// Median cut of the picture's colours into `count` entries, after the fixed ones.
std::vector<Rgb> MakePalette(const QImage& img, int count, const std::vector<Rgb>& fixed) {
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb c = img.pixel(x, y);
            pixels.push_back({qRed(c), qGreen(c), qBlue(c)});
        }
    struct Box {
        size_t begin, end;
    };
    // Each box is a half-open range of the pixel vector. Together the boxes always cover it
    // without overlap, because a split only reorders pixels within its own range.
    std::vector<Box> boxes{{0, pixels.size()}};
    auto channel = [](const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; };
    // The fixed entries count towards the total: with four of them, 256 leaves 252 boxes and 16
    // leaves 12.
    int wanted = count - static_cast<int>(fixed.size());
    while (static_cast<int>(boxes.size()) < wanted) {
        // Split the box with the widest channel range (weighted by its size).
        size_t pick = 0;
        int pickChannel = 0;
        double pickScore = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A single pixel cannot be split. Skipping it also ensures that both halves of a split
            // are non-empty.
            if (boxes[i].end - boxes[i].begin < 2) continue;
            for (int k = 0; k < 3; ++k) {
                int lo = 255, hi = 0;
                for (size_t j = boxes[i].begin; j < boxes[i].end; ++j) {
                    lo = std::min(lo, channel(pixels[j], k));
                    hi = std::max(hi, channel(pixels[j], k));
                }
                // The square root lets large areas count without drowning small colourful ones: a
                // range of 100 over 10,000 pixels scores 10,000, a range of 200 over 400 pixels
                // scores 4,000.
                double score = (hi - lo) * std::sqrt(static_cast<double>(boxes[i].end - boxes[i].begin));
                if (score > pickScore) {
                    pickScore = score;
                    pick = i;
                    pickChannel = k;
                }
            }
        }
        // The score is -1 if no box has two pixels and 0 if every splittable box is a single
        // colour. More splits would then add no new colours.
        if (pickScore <= 0) break;
        Box b = boxes[pick];
        auto first = pixels.begin() + static_cast<std::ptrdiff_t>(b.begin);
        auto last = pixels.begin() + static_cast<std::ptrdiff_t>(b.end);
        auto mid = first + (last - first) / 2;
        // A full sort is not needed; it is enough that nothing left of the middle exceeds anything
        // right of it in the chosen channel. Five pixels split into 2 and 3.
        std::nth_element(first, mid, last, [&](const Rgb& a, const Rgb& c) {
            return channel(a, pickChannel) < channel(c, pickChannel);
        });
        size_t m = b.begin + static_cast<size_t>(mid - first);
        boxes[pick] = {b.begin, m};
        boxes.push_back({m, b.end});
    }
    // The fixed colours come first, so they hold the same indices in both palettes.
    std::vector<Rgb> palette = fixed;
    for (const Box& b : boxes) {
        long r = 0, g = 0, bl = 0, n = static_cast<long>(b.end - b.begin);
        for (size_t j = b.begin; j < b.end; ++j) {
            r += pixels[j].r;
            g += pixels[j].g;
            bl += pixels[j].b;
        }
        if (n > 0) palette.push_back({static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n)});
    }
    while (static_cast<int>(palette.size()) < count) palette.push_back({0, 0, 0});
    return palette;
}

// Returns the index with the smallest weighted squared distance. Green weighs most and blue least:
// a difference of 10 costs 400 in green but 200 in blue. On a tie the lowest index wins, so black
// padding at the end is never preferred to the black at index 0.
int Nearest(const std::vector<Rgb>& palette, int r, int g, int b) {
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
        long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Floyd-Steinberg error diffusion onto the palette; indices top row first.
std::vector<uint8_t> Dither(const QImage& img, const std::vector<Rgb>& palette, double strength) {
    int w = img.width(), h = img.height();
    // Two error rows are enough, as error only moves right and one row down. Each has a spare cell
    // at both ends, so pixel x uses cell x + 1 and the writes to x through x + 2 need no edge
    // checks.
    std::vector<std::array<double, 3>> err(static_cast<size_t>(w + 2) * 2, {0, 0, 0});
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        auto* cur = &err[(y % 2) * (w + 2)];
        auto* next = &err[((y + 1) % 2) * (w + 2)];
        // This row was the current one a step ago and still holds spent errors, which must go
        // before new ones are added.
        for (int i = 0; i < w + 2; ++i) next[i] = {0, 0, 0};
        for (int x = 0; x < w; ++x) {
            QRgb c = img.pixel(x, y);
            double want[3] = {qRed(c) + cur[x + 1][0], qGreen(c) + cur[x + 1][1], qBlue(c) + cur[x + 1][2]};
            int v[3];
            // Only the value looked up is clamped; the error below is taken from the unclamped
            // one.
            for (int k = 0; k < 3; ++k) v[k] = std::clamp(static_cast<int>(std::lround(want[k])), 0, 255);
            int index = Nearest(palette, v[0], v[1], v[2]);
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
            const Rgb& got = palette[index];
            // A strength below 1 drops part of the error, which softens the grain. An error of 16
            // at 0.6 becomes 9.6, shared out as 4.2 to the right and 1.8, 3.0 and 0.6 below.
            double e[3] = {(want[0] - got.r) * strength, (want[1] - got.g) * strength, (want[2] - got.b) * strength};
            for (int k = 0; k < 3; ++k) {
                cur[x + 2][k] += e[k] * 7 / 16;
                next[x][k] += e[k] * 3 / 16;
                next[x + 1][k] += e[k] * 5 / 16;
                next[x + 2][k] += e[k] * 1 / 16;
            }
        }
    }
    return out;
}

// ---- the BMP file ------------------------------------------------------------

void Put16(std::vector<uint8_t>& f, uint32_t v) {
    // BMP stores numbers low byte first; shifting gives that order on any machine.
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& f, uint32_t v) {
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}

bool WriteBmp(const std::string& path, int w, int h, int bits, const std::vector<Rgb>& palette,
              const std::vector<uint8_t>& indices) {
    uint32_t colours = 1u << bits;
    // Rows are padded to a multiple of 4 bytes. A width of 633 takes 636 bytes at 8 bits, and 320
    // at 4 bits, where the pixels need 317.
    uint32_t rowSize = (static_cast<uint32_t>(bits) * w + 31) / 32 * 4;
    uint32_t imageSize = rowSize * static_cast<uint32_t>(h);
    // Pixel data follows the 14-byte file header, the 40-byte info header and the colour table:
    // byte 1078 for 256 colours, 118 for 16.
    uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    Put32(f, offset + imageSize);
    Put32(f, 0);
    Put32(f, offset);
    Put32(f, 40);
    Put32(f, static_cast<uint32_t>(w));
    // A positive height marks the rows as stored bottom-up, which the loop at the end must match.
    Put32(f, static_cast<uint32_t>(h));
    Put16(f, 1);
    Put16(f, static_cast<uint32_t>(bits));
    Put32(f, 0);  // no compression
    Put32(f, imageSize);
    Put32(f, 2835);  // 72 dots per inch
    Put32(f, 2835);
    Put32(f, colours);
    Put32(f, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        Rgb c = i < palette.size() ? palette[i] : Rgb{};
        // Table entries are stored as blue, green, red and a zero byte.
        f.push_back(static_cast<uint8_t>(c.b));
        f.push_back(static_cast<uint8_t>(c.g));
        f.push_back(static_cast<uint8_t>(c.r));
        f.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        std::vector<uint8_t> row(rowSize, 0);
        for (int x = 0; x < w; ++x) {
            uint8_t v = indices[static_cast<size_t>(y) * w + x];
            // At 4 bits two pixels share a byte, the left one in the high half: indices 3 and 10
            // give 0x3A. Indices must therefore stay below 16.
            if (bits == 8)
                row[x] = v;
            else
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
        }
        f.insert(f.end(), row.begin(), row.end());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    // The result is false if the file could not be opened or the stream reported a write error.
    return static_cast<bool>(out);
}

bool WriteBoth(const QImage& img, const std::string& dir, const std::string& name256, const std::string& name16) {
    // The title colours and black and white keep entries of their own.
    const std::vector<Rgb> fixed = {{0, 0, 0}, {255, 255, 255}, {255, 206, 84}, {220, 228, 255}};
    auto p256 = MakePalette(img, 256, fixed);
    auto p16 = MakePalette(img, 16, fixed);
    bool ok = WriteBmp(dir + "/" + name256, img.width(), img.height(), 8, p256, Dither(img, p256, 0.6));
    // The call stands before "&& ok" so that the second file is attempted even when the first has
    // failed. main does the same with the two pictures.
    ok = WriteBmp(dir + "/" + name16, img.width(), img.height(), 4, p16, Dither(img, p16, 0.85)) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output dir>\n", argv[0]);
        return 2;
    }
    // Qt needs the application object before fonts are used, so it must exist before either
    // picture is drawn.
    QGuiApplication app(argc, argv);
    std::string dir = argv[1];
    bool ok = WriteBoth(DrawLogo(), dir, "zeltlogo.bmp", "zeltlg16.bmp");
    ok = WriteBoth(DrawTitle(), dir, "cygnalab.bmp", "cygnal16.bmp") && ok;
    if (!ok) std::fprintf(stderr, "could not write the pictures into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
