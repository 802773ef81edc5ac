#include <gtest/gtest.h>

#include "diagram/diagram_window.h"
#include "diagram_scratch.h"
#include "photometer/lab_session.h"
#include "photometer/observing_session.h"

namespace zelt {
namespace {

namespace pt = plat::testing;
using DiagramMenu = lab::Laboratory;

TEST_F(DiagramMenu, OpensFromStartOnAndFollowsTheSession) {
    MainWindow& main = OpenMain();
    EXPECT_FALSE(main.MenuItemEnabled(CmDiagram));
    LogIn();
    EXPECT_FALSE(main.ChooseMenuItem(CmDiagram));
    StartObserving();
    ASSERT_TRUE(main.ChooseMenuItem(CmDiagram));
    ASSERT_NE(main.Diagram, nullptr);
    DiagramWindow* diagram = main.Diagram;
    EXPECT_EQ(diagram->Kind(), plat::WindowKind::Popup);
    EXPECT_EQ(diagram->Parent(), &main);

    main.Session->Add(diagram_test::StarReading("HIP 1", FilterB, 8.0L));
    main.Session->Add(diagram_test::StarReading("HIP 1", FilterV, 7.5L));
    pt::PumpPaints();
    const PlotFrame f = diagram->Frame(diagram->ClientWidth(), diagram->ClientHeight());
    EXPECT_EQ(diagram->Pixels().TextAt(f.Left, DiagramTitleY), "NGC 2632: V against B-V, 1 star");
    EXPECT_EQ(diagram->Pixels().Pixel(f.PixelX(0.5L), f.PixelY(7.5L)), DiagramPointColour);

    ASSERT_TRUE(main.ChooseMenuItem(CmDiagram));  // the open one again, not a second
    EXPECT_EQ(main.Diagram, diagram);
    diagram->Destroy();
    EXPECT_EQ(main.Diagram, nullptr);
    ASSERT_TRUE(main.ChooseMenuItem(CmDiagram));
    EXPECT_NE(main.Diagram, nullptr);  // and the main window goes with it open
}

TEST_F(DiagramMenu, GrayedWhileTheInstructorHidesMagnitudes) {
    MainWindow& main = OpenMain();
    main.Options.ShowMagnitudes = 0;
    LogIn();
    StartObserving();
    EXPECT_FALSE(main.MenuItemEnabled(CmDiagram));
    EXPECT_FALSE(main.ChooseMenuItem(CmDiagram));
    main.OnCommand(CmDiagram);
    EXPECT_EQ(main.Diagram, nullptr);
}

}  // namespace
}  // namespace zelt
