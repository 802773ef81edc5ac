// The About box and the program icon it shows.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/application.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "shell/about_dialog.h"
#include "shell_scratch.h"

namespace zelt {
namespace {

using namespace shell_test;

class About : public ShellScratch {};

TEST_F(About, ShowsTheVersionAndClosesWithOkOrEscape) {
    pt::ExpectDialog("HELP_ABOUT", {pt::Inspect([](plat::Dialog& d) {
                                        EXPECT_EQ(d.ControlText(IdVersionText), "Version 0.81");
                                        EXPECT_EQ(d.ControlLimit(IdVersionText), 20);
                                    }),
                                    pt::Press(1)});
    ShowAboutDialog(nullptr, "0.81");
    pt::ExpectDialog("HELP_ABOUT", {pt::Escape()});
    ShowAboutDialog(nullptr, "0.81");
}

TEST_F(About, VersionTextIsCutToTwentyCharacters) {
    AboutDialog d(nullptr, "1.2.3.4.5.6.7.8.9.10");
    EXPECT_EQ(d.VersionText, "Version 1.2.3.4.5.6.");
}

TEST(AboutTemplate, NamesTheExerciseAndCarriesTheIcon) {
    const plat::DialogTemplate& t = FindDialogTemplate("help_about");
    EXPECT_EQ(t.caption, "About This Exercise");
    EXPECT_EQ((std::array{t.x, t.y, t.width, t.height}), (std::array{55, 54, 186, 92}));
    ASSERT_EQ(t.controls.size(), 5u);
    EXPECT_EQ(t.controls[0].text, "ZELT Astronomy Exercises");
    EXPECT_EQ(t.controls[1].text, "Cygnara Photometry Exercise");
    EXPECT_EQ(t.controls[2].kind, plat::ControlKind::Icon);
    EXPECT_EQ(t.controls[2].text, "ICON_2");
    EXPECT_EQ(t.controls[3].id, IdVersionText);
    for (int i : {0, 1, 3}) EXPECT_EQ(t.controls[i].align, plat::TextAlign::Centre);
    EXPECT_EQ(t.controls[4].kind, plat::ControlKind::DefaultPushButton);
}

TEST(Icons, TheProgramIconIsA32PixelPicture) {
    RegisterIcons();
    const plat::Image* icon = plat::FindIcon("ICON_2");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    std::set<plat::Colour> colours(icon->Data(), icon->Data() + 32 * 32);
    EXPECT_GT(colours.size(), 8u);  // a drawing, not a plain square
    EXPECT_EQ(icon->Pixel(25, 6), plat::White);  // the star's core
}

}  // namespace
}  // namespace zelt
