// The main window zoomed from its View menu: the observatory at 2x and 3x is the 1x
// screen enlarged pixel for pixel, and every button is found where it was, scaled.
#include <gtest/gtest.h>

#include <QPushButton>
#include <map>

#include "../photometer/lab_session.h"
#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform/zoom.h"
#include "shell/main_window.h"

namespace zelt {
namespace {

class MainWindowZoom : public lab::Laboratory {
protected:
    void TearDown() override {
        plat::SetZoomObserver({});
        plat::SetZoom(1);
        Laboratory::TearDown();
    }
    QWidget* Client() { return Main().PeerOf()->client; }
    QImage Grab() { return Client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(MainWindowZoom, TheViewMenuEnlargesTheObservatoryPixelForPixel) {
    OpenMain();
    LogIn();
    StartObserving();
    std::vector<int> chosen;
    plat::SetZoomObserver([&chosen](int k) { chosen.push_back(k); });
    for (int id : {CmZoomFit, CmZoom1, CmZoom2, CmZoom3}) EXPECT_TRUE(Main().MenuItemEnabled(id)) << id;

    const QImage one = Grab();
    ASSERT_EQ(one.size(), QSize(MainClientWidth, MainClientHeight));
    std::map<QPushButton*, QRect> buttons;
    for (QPushButton* b : Client()->findChildren<QPushButton*>())
        if (b->isVisibleTo(Client())) buttons[b] = QRect(b->mapTo(Client(), QPoint(0, 0)), b->size());
    ASSERT_GE(buttons.size(), 9u);

    for (int k : {2, 3}) {
        ASSERT_TRUE(Main().ChooseMenuItem(CmZoom1 + k - 1));
        EXPECT_EQ(plat::Zoom(), k);
        EXPECT_EQ(Main().ClientWidth(), MainClientWidth);
        const QImage big = Grab();
        ASSERT_EQ(big.size(), QSize(MainClientWidth * k, MainClientHeight * k));
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                if (big.pixel(x, y) != one.pixel(x / k, y / k) && wrong++ < 5)
                    ADD_FAILURE() << "at " << k << "x pixel " << x << "," << y << " differs";
        EXPECT_EQ(wrong, 0) << "pixels differing at " << k << "x";
        // A click at a button's scaled place, anywhere in it, lands on that button.
        for (const auto& [button, box] : buttons) {
            for (QPoint at : {box.topLeft(), box.center(), box.bottomRight()})
                EXPECT_EQ(Client()->childAt(at * k + QPoint(k - 1, k - 1)), button) << button->text().toStdString();
        }
    }
    ASSERT_TRUE(Main().ChooseMenuItem(CmZoom1));
    EXPECT_EQ(Grab(), one);
    EXPECT_EQ(chosen, (std::vector<int>{2, 3, 1}));
}

}  // namespace
}  // namespace zelt
