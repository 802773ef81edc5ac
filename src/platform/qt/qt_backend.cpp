// What the Qt backend answers for the shared code: the application, fonts and text,
// ellipses, widget disposal and queued paints.
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "backend_peers.h"

namespace plat::detail {

int eventDepth = 0;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // A program that made no application object (a benchmark, a tool) gets a headless one.
    static int argc = 1;
    static char name[] = "zelt";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(argc, argv);
}

QImage Wrap(Image& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return {};
    return QImage(reinterpret_cast<uchar*>(image.Data()), image.Width(), image.Height(),
                  static_cast<qsizetype>(image.Width()) * 4, QImage::Format_RGB32);
}

QImage WrapConst(const Image& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return {};
    return QImage(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                  static_cast<qsizetype>(image.Width()) * 4, QImage::Format_RGB32);
}

QImage ToQImage(const Image& image) { return WrapConst(image).copy(); }

namespace {
QFont MakeFont(Font f) {
    QFont font;
    if (f == Font::FixedAnsi) {
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        font.setFixedPitch(true);
    } else {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
    }
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Crisp glyphs in the text and background colours only, like a bitmap font.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);
    return font;
}
}  // namespace

const QFont& FontOf(Font f) {
    EnsureApplication();
    static const QFont fixed = MakeFont(Font::FixedAnsi);
    static const QFont system = MakeFont(Font::System);
    return f == Font::FixedAnsi ? fixed : system;
}

const QFont& ControlFont() {
    EnsureApplication();
    static const QFont font = [] {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        f.setHintingPreference(QFont::PreferFullHinting);
        return f;
    }();
    return font;
}

const QFontMetrics& MetricsOf(Font f) {
    static const QFontMetrics fixed(FontOf(Font::FixedAnsi));
    static const QFontMetrics system(FontOf(Font::System));
    return f == Font::FixedAnsi ? fixed : system;
}

void DisposeWidget(QObject* object) {
    if (!object) return;
    if (!InSession() || eventDepth > 0) object->deleteLater();
    else delete object;
}

namespace {
bool paintsPosted = false;
}

void SchedulePaints() {
    if (InSession() || paintsPosted || !QCoreApplication::instance()) return;
    paintsPosted = true;
    QTimer::singleShot(0, [] {
        paintsPosted = false;
        DeliverPendingPaints();
    });
}

void FlushDisposals() {
    // Widgets of windows destroyed inside a handler were left for later.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DrawText(Image& target, int x, int y, Font font, Colour colour, std::string_view text) {
    QImage image = Wrap(target);
    if (image.isNull() || text.empty()) return;
    QPainter painter(&image);
    painter.setFont(FontOf(font));
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(x, y + MetricsOf(font).ascent(), FromAnsi(text));
}

Size MeasureText(Font font, std::string_view text) {
    const QFontMetrics& m = MetricsOf(font);
    return {m.horizontalAdvance(FromAnsi(text)), m.height()};
}

void DrawEllipse(Image& target, const Rect& box, const Pen& pen, const Brush& brush) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0) return;
    QImage image = Wrap(target);
    if (image.isNull()) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (pen.style == Pen::None) painter.setPen(Qt::NoPen);
    else painter.setPen(QPen(QColor::fromRgb(pen.colour), std::max(pen.width, 1)));
    if (brush.style == Brush::Hollow) painter.setBrush(Qt::NoBrush);
    else painter.setBrush(QColor::fromRgb(brush.colour));
    // An aliased outline covers the box's last column and row, so the box is drawn one
    // pixel smaller to keep right and bottom excluded.
    painter.drawEllipse(QRect(box.left, box.top, w - 1, h - 1));
}

}  // namespace plat::detail
