#include "platform/backend.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>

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

std::string WithoutMnemonics(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') { out += '&'; ++i; }
            continue;
        }
        out += s[i];
    }
    return out;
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

namespace {
std::vector<Window*>& Registry() {
    static std::vector<Window*> all;
    return all;
}
}  // namespace

void RegisterWindow(Window* w) { Registry().push_back(w); }
void UnregisterWindow(Window* w) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (MainWindowRef() == w) MainWindowRef() = nullptr;
}
bool IsLive(const Window* w) {
    const auto& all = Registry();
    return std::find(all.begin(), all.end(), w) != all.end();
}
const std::vector<Window*>& LiveWindows() { return Registry(); }
Window*& MainWindowRef() {
    static Window* main = nullptr;
    return main;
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

void DeliverPendingPaints() {
    // A paint may invalidate again; a window painting itself forever is cut off.
    for (int pass = 0; pass < 100; ++pass) {
        std::vector<Window*> due;
        for (Window* w : LiveWindows())
            if (Window::Peer::ReadyToPaint(*w)) due.push_back(w);
        if (due.empty()) return;
        for (Window* w : due)
            if (IsLive(w) && Window::Peer::ReadyToPaint(*w)) Window::Peer::DeliverPaint(*w);
    }
}

}  // namespace plat::detail
