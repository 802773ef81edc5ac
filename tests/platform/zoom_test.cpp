// Zoom: the factor's arithmetic, and windows, buttons and dialogs shown at 2x and 3x.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

#include "platform/message_box.h"
#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform/zoom.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

TEST(ZoomArithmetic, FactorsForScreensAndWindows) {
    struct Case { plat::Size screen, window; int fit; int byHeight; };
    const Case cases[] = {
        {{1024, 768}, {633, 485}, 1, 1},
        {{1920, 1050}, {633, 485}, 2, 1},    // 2x fits; half of 1050 is far below 970
        {{3840, 2130}, {633, 485}, 3, 2},    // a 4K screen: 3x fits, 2x is about half
        {{5120, 2850}, {633, 485}, 3, 3},    // 3 x 485 = 1455 is within 9/16 of 2850
        {{1800, 2000}, {633, 485}, 2, 2},    // the width limits the fit
        {{0, 0}, {633, 485}, 1, 1},          // no screen known
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::FittingZoom(c.screen, c.window), c.fit) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(plat::DefaultZoom(c.screen.cy, c.window.cy), c.byHeight) << c.screen.cy;
    }
    EXPECT_EQ(plat::ZoomStep(1, -1), 1);
    EXPECT_EQ(plat::ZoomStep(2, 1), 3);
    EXPECT_EQ(plat::ZoomStep(3, 1), 3);
}

TEST(ZoomArithmetic, ScreenPositionsComeBackToThePixelTheyLieIn) {
    EXPECT_EQ(plat::FromScreen({0, 5}, 3), (plat::Point{0, 1}));
    EXPECT_EQ(plat::FromScreen({8, 9}, 3), (plat::Point{2, 3}));
    EXPECT_EQ(plat::FromScreen({-1, -3}, 3), (plat::Point{-1, -1}));
    EXPECT_EQ(plat::FromScreen(plat::ToScreen(plat::Point{7, 11}, 2), 2), (plat::Point{7, 11}));
    const plat::Rect r = plat::CoveringRect({5, 6, 7, 12}, 3);
    EXPECT_EQ(r.left, 1); EXPECT_EQ(r.top, 2); EXPECT_EQ(r.right, 3); EXPECT_EQ(r.bottom, 4);

    plat::Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.SetPixel(x, y, plat::Rgb(x * 80, y * 90, 7));
    const plat::Image big = plat::ScaleNearest(image, {1, 0, 3, 2}, 3);
    ASSERT_EQ(big.Width(), 6);
    ASSERT_EQ(big.Height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(big.Pixel(x, y), image.Pixel(1 + x / 3, y / 3)) << x << "," << y;
    EXPECT_EQ(plat::ScaleNearest(image, {5, 5, 9, 9}, 2).Width(), 0);  // nothing of the image
}

// A frame with a picture, a bordered child and a push button, shown at each factor.
class ZoomTest : public PlatformTest {
protected:
    void SetUp() override {
        main = std::make_unique<LogWindow>(nullptr, "main", &log);
        main->SetKind(plat::WindowKind::Frame);
        main->SetClientSize(120, 80);
        main->SetBackground(plat::LightGrey);
        main->Create();
        child = new LogWindow(main.get(), "child", &log);
        child->SetStyle(plat::WindowStyle::Child(true));
        child->SetPosition(10, 12);
        child->SetSize(40, 30);
        child->Create();
        main->AddButton(7, "Go", 60, 44, 50, 24);
        pt::PumpPaints();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) main->Pixels().SetPixel(x, y, plat::Rgb(x * 2, y * 3, (x ^ y) & 0xFF));
        for (int y = 0; y < child->ClientHeight(); ++y)
            for (int x = 0; x < child->ClientWidth(); ++x) child->Pixels().SetPixel(x, y, plat::Rgb(255 - x, 9, y * 5));
        main->ScreenChanged();
        child->ScreenChanged();
    }
    void TearDown() override {
        plat::SetZoom(1);
        main.reset();
    }
    QImage Grab() { return main->PeerOf()->client->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<LogWindow> main;
    LogWindow* child = nullptr;
};

TEST_F(ZoomTest, EachFactorShowsTheUnzoomedWindowPixelForPixelEnlarged) {
    const QImage one = Grab();
    ASSERT_EQ(one.size(), QSize(120, 80));
    for (int k : {2, 3}) {
        plat::SetZoom(k);
        EXPECT_EQ(plat::Zoom(), k);
        // The window keeps its own size; only the screen grows.
        EXPECT_EQ(main->ClientWidth(), 120);
        EXPECT_EQ(child->ClientWidth(), 38);
        const QImage big = Grab();
        ASSERT_EQ(big.size(), QSize(120 * k, 80 * k));
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                if (big.pixel(x, y) != one.pixel(x / k, y / k) && wrong++ < 5)
                    ADD_FAILURE() << "at " << k << "x pixel " << x << "," << y << " differs";
        EXPECT_EQ(wrong, 0) << "pixels differing at " << k << "x";
    }
    plat::SetZoom(1);
    EXPECT_EQ(Grab(), one);
}

TEST_F(ZoomTest, AClickAtTheScaledPositionReachesTheSameButton) {
    plat::SetZoom(3);
    QWidget* client = main->PeerOf()->client;
    QWidget* button = main->Button(7)->PeerOf()->widget;
    EXPECT_EQ(client->childAt(QPoint(60 * 3, 44 * 3)), button);          // its top left pixel
    EXPECT_EQ(client->childAt(QPoint(110 * 3 - 1, 68 * 3 - 1)), button); // its bottom right one
    EXPECT_NE(client->childAt(QPoint(110 * 3, 50 * 3)), button);         // just right of it
    EXPECT_NE(client->childAt(QPoint(59 * 3 + 2, 50 * 3)), button);      // inside pixel 59
    const QPointF at(85 * 3, 56 * 3);
    const QPointF local = button->mapFrom(client, at.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, local, client->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, client->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
    EXPECT_EQ(log.back(), "main: command 7");
}

// An owned pop-up larger than the screen at the factor is moved, then shrunk, into the
// screen's available area, and gets its own size back at factor 1.
TEST_F(ZoomTest, AZoomedPopupStaysWithinTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { int x, y, width, height; };
    // Fits when moved; too wide and too tall for the area at 2x; fits where it is.
    const Case cases[] = {{area.width() / 2, 40, area.width() / 3, 100},
                          {40, 70, area.width() * 3 / 4, area.height() * 3 / 4},
                          {10, 10, 60, 50}};
    for (const auto& c : cases) {
        plat::SetZoom(1);
        auto* popup = new LogWindow(main.get(), "popup", &log);
        popup->SetKind(plat::WindowKind::Popup);
        plat::WindowStyle style;
        style.caption = true;
        style.sizingBorder = true;
        style.scrollBars = true;
        popup->SetStyle(style);
        popup->SetPosition(c.x, c.y);
        popup->SetSize(c.width, c.height);
        plat::SetZoom(2);
        popup->Create();
        // Created at 2x it lies where asked; at a new factor it stays where it was.
        QPoint expected(c.x * 2, c.y * 2);
        for (int k : {2, 3}) {
            plat::SetZoom(k);
            const QWidget* outer = popup->PeerOf()->outer;
            const QRect at = outer->frameGeometry();
            const int fw = at.width() - outer->width(), fh = std::max(at.height() - outer->height(), 30);
            EXPECT_TRUE(area.contains(at)) << c.x << "," << c.width << " at " << k << "x: " << at.x() << ","
                                           << at.y() << " " << at.width() << "x" << at.height();
            if (k == 2) expected = at.topLeft();
            if (c.width * k + fw <= area.width() && c.height * k + fh <= area.height()) {
                EXPECT_EQ(outer->size(), QSize(c.width * k, c.height * k));
                if (expected.x() + c.width * k + fw <= area.right() + 1 && expected.y() + c.height * k + fh <= area.bottom() + 1) {
                    EXPECT_EQ(at.topLeft(), expected) << "moved though it fits";
                }
            }
        }
        plat::SetZoom(1);
        EXPECT_EQ(popup->PeerOf()->outer->size(), QSize(c.width, c.height));
        EXPECT_EQ(popup->ClientWidth(), c.width - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        popup->Destroy();
    }
}

}  // namespace
}  // namespace plat_test

// What a real key press goes through first: the application's shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace plat_test {
namespace {

// The zoom keys work in every window of the program, not only in the main one.
TEST_F(ZoomTest, TheZoomKeysWorkInAPopupToo) {
    auto* popup = new LogWindow(main.get(), "popup", &log);
    popup->SetKind(plat::WindowKind::Popup);
    popup->SetSize(100, 60);
    popup->Create();
    main->Show(true);
    popup->Show(true);
    QWidget* outer = popup->PeerOf()->outer;
    outer->activateWindow();
    for (int i = 0; i < 10 && QApplication::activeWindow() != outer; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), outer);
    struct Press { int key; Qt::KeyboardModifiers modifiers; int expected; };
    const Press presses[] = {{Qt::Key_Plus, Qt::ControlModifier, 2},
                             {Qt::Key_Equal, Qt::ControlModifier, 3},
                             {Qt::Key_Plus, Qt::ControlModifier, 3},
                             {Qt::Key_Minus, Qt::ControlModifier, 2},
                             {Qt::Key_Minus, Qt::NoModifier, 2}};
    for (const auto& p : presses) {
        qt_sendShortcutOverrideEvent(popup->PeerOf()->client, 0, p.key, p.modifiers);
        EXPECT_EQ(plat::Zoom(), p.expected) << "key " << p.key;
    }
    popup->Destroy();
}

TEST_F(ZoomTest, AChosenFactorIsToldToTheObserverTheProgramsOwnIsNot) {
    std::vector<int> told;
    plat::SetZoomObserver([&told](int k) { told.push_back(k); });
    plat::ChooseZoom(2);
    plat::ChooseZoom(9);  // clamped
    plat::SetZoom(1);
    plat::SetZoomObserver({});
    EXPECT_EQ(told, (std::vector<int>{2, 3}));
}

// Outside a test session: a real dialog, its boxes and font grown by the factor.
TEST(ZoomDialog, EveryBoxAndTheFontGrowByTheFactor) {
    plat::SetZoom(2);
    plat::DialogTemplate t;
    t.name = "ZOOMED";
    t.caption = "Zoomed";
    t.width = 100;
    t.height = 40;
    t.controls = {{plat::ControlKind::Static, -1, "Text", 4, 4, 60, 10},
                  {plat::ControlKind::DefaultPushButton, plat::IdOk, "OK", 30, 20, 40, 14}};
    plat::Dialog dialog(nullptr, t);
    QTimer::singleShot(0, [&] {
        QDialog* widget = dialog.PeerOf()->dialog;
        EXPECT_EQ(widget->size(), QSize(100 * 4, 40 * 4));
        QWidget* ok = dialog.PeerOf()->controls[plat::IdOk];
        EXPECT_EQ(ok->geometry(), QRect(30 * 4, 20 * 4, 40 * 4, 14 * 4));
        EXPECT_EQ(ok->font().pixelSize(), plat::detail::ControlFont().pixelSize() * 2);
        qobject_cast<QPushButton*>(ok)->click();
    });
    EXPECT_EQ(dialog.Execute(), plat::IdOk);
    plat::SetZoom(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Outside a test session: a real message box, whose margins, spacing and buttons grow
// with the factor as its text does.
TEST(ZoomMessageBox, MarginsSpacingAndButtonsGrowByTheFactor) {
    struct Seen {
        QMargins margins, buttonMargins;
        int spacingX = 0, spacingY = 0, buttonSpacing = 0;
        std::vector<QSize> buttons;
        int textRoom = 0;  // from the text's right end to the box's right edge
    };
    auto show = [](int k) {
        plat::SetZoom(k);
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return ADD_FAILURE() << "no message box";
            box->layout()->activate();
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            seen.margins = grid->contentsMargins();
            seen.spacingX = grid->horizontalSpacing();
            seen.spacingY = grid->verticalSpacing();
            auto* buttonBox = box->findChild<QDialogButtonBox*>();
            seen.buttonMargins = buttonBox->layout()->contentsMargins();
            seen.buttonSpacing = buttonBox->layout()->spacing();
            for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(b->size());
            const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            seen.textRoom = box->width() - label->geometry().left() -
                            QFontMetrics(label->font()).horizontalAdvance(label->text());
            box->button(QMessageBox::Yes)->click();
        });
        EXPECT_EQ(plat::detail::ShowMessageBox(nullptr, "Save the readings?", "Readings",
                                               plat::MbYesNoCancel | plat::MbIconQuestion),
                  plat::IdYes);
        return seen;
    };
    const Seen one = show(1);
    ASSERT_EQ(one.buttons.size(), 3u);
    for (int k : {2, 3}) {
        const Seen big = show(k);
        EXPECT_EQ(big.margins, one.margins * k) << k << "x";
        EXPECT_EQ(big.buttonMargins, one.buttonMargins * k) << k << "x";
        EXPECT_EQ(big.spacingX, one.spacingX * k) << k << "x";
        EXPECT_EQ(big.spacingY, one.spacingY * k) << k << "x";
        EXPECT_EQ(big.buttonSpacing, one.buttonSpacing * k) << k << "x";
        ASSERT_EQ(big.buttons.size(), one.buttons.size());
        for (std::size_t i = 0; i < one.buttons.size(); ++i) EXPECT_EQ(big.buttons[i], one.buttons[i] * k) << k << "x";
        EXPECT_GE(big.textRoom, one.margins.right() * k) << "the text runs into the right margin at " << k << "x";
    }
    plat::SetZoom(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace plat_test
