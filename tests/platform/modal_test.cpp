#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

using plat::IdCancel;
using plat::IdNo;
using plat::IdOk;
using plat::IdYes;

class BoxTest : public PlatformTest {};

TEST_F(BoxTest, ScriptedBoxesAnswerInTurn) {
    pt::ExpectBox("Do You Really Want to Quit this Exercise?", "** Exercise Finished? **", IdNo);
    pt::ExpectBox("No Help Available", "On Help", IdOk);
    EXPECT_EQ(plat::MessageBox(nullptr, "Do You Really Want to Quit this Exercise?", "** Exercise Finished? **",
                               plat::MbYesNo | plat::MbIconStop),
              IdNo);
    EXPECT_FALSE(pt::ScriptUsedUp());
    EXPECT_EQ(plat::MessageBox(nullptr, "No Help Available", "On Help", plat::MbOk | plat::MbIconExclamation), IdOk);
    EXPECT_TRUE(pt::ScriptUsedUp());
    EXPECT_EQ(pt::ShownModals(), (std::vector<std::string>{
                                     "box ** Exercise Finished? **: Do You Really Want to Quit this Exercise?",
                                     "box On Help: No Help Available"}));
}

TEST_F(BoxTest, AnUnexpectedBoxFailsWithItsText) {
    CaughtFailures caught;
    EXPECT_THROW(plat::MessageBox(nullptr, "Disk full", "Error", plat::MbOk), pt::ScriptFailure);
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_NE(caught.messages[0].find("Disk full"), std::string::npos);
    EXPECT_NE(caught.messages[0].find("Error"), std::string::npos);
}

TEST_F(BoxTest, ABoxThatDiffersFromTheScriptFails) {
    CaughtFailures caught;
    pt::ExpectBox("Text A", "Caption", IdOk);
    EXPECT_THROW(plat::MessageBox(nullptr, "Text A ", "Caption", plat::MbOk), pt::ScriptFailure);  // a blank counts
    pt::ExpectBox("Text B", "Caption", IdOk);
    EXPECT_THROW(plat::MessageBox(nullptr, "Text B", "Other", plat::MbOk), pt::ScriptFailure);
    pt::ExpectBox("Text C", "Caption", IdYes);  // not a button of an OK box
    EXPECT_THROW(plat::MessageBox(nullptr, "Text C", "Caption", plat::MbOk), pt::ScriptFailure);
    EXPECT_EQ(caught.messages.size(), 3u);
    EXPECT_NE(caught.messages[0].find("Text A "), std::string::npos);
}

TEST(SessionEnd, AScriptNotUsedUpFailsTheTest) {
    CaughtFailures caught;
    {
        pt::Session session;
        pt::ExpectBox("Never shown", "Nobody", IdOk);
        pt::ExpectDialog("LOGIN", {});
    }
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_NE(caught.messages[0].find("Never shown"), std::string::npos);
    EXPECT_NE(caught.messages[0].find("dialog LOGIN"), std::string::npos);
}

TEST_F(BoxTest, BeepsAreCounted) {
    plat::Beep();
    plat::Beep();
    EXPECT_EQ(pt::BeepCount(), 2);
}

// A dialog like the program's: OK accepts only a non-empty name; check boxes and the
// password field come from the template.
plat::DialogTemplate NameTemplate() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "NAMES";
    t.caption = "Names";
    t.width = 150;
    t.height = 80;
    t.controls = {
        {ControlKind::Static, -1, "&Name:", 5, 5, 30, 10},
        {ControlKind::Edit, 101, "", 40, 5, 60, 12},
        {ControlKind::Edit, 102, "", 40, 20, 60, 12, plat::TextAlign::Left, true},
        {ControlKind::CheckBox, 103, "Colour", 40, 35, 60, 10},
        {ControlKind::Static, 104, "", 5, 50, 100, 10},
        {ControlKind::DefaultPushButton, IdOk, "OK", 20, 62, 40, 14},
        {ControlKind::PushButton, IdCancel, "Cancel", 80, 62, 40, 14},
    };
    return t;
}

class NameDialog : public plat::Dialog {
public:
    explicit NameDialog(plat::Window* owner) : plat::Dialog(owner, NameTemplate()) {}
    void SetupWindow() override {
        ++setups;
        SetControlText(101, name);
        LimitControlText(101, 4);
        SetChecked(103, colour);
    }
    void OnCommand(int id) override {
        commands.push_back(id);
        if (id == IdOk) {
            if (ControlText(101).empty()) {
                plat::MessageBox(Owner(), "A name, please", "Names", plat::MbOk);
                return;
            }
            name = ControlText(101);
            colour = IsChecked(103);
        }
        plat::Dialog::OnCommand(id);
    }
    std::string name = "Ann";
    bool colour = true;
    int setups = 0;
    std::vector<int> commands;
};

class DialogTest : public PlatformTest {};

TEST_F(DialogTest, ScriptedActionsWorkTheDialogAfterItsSetUp) {
    NameDialog d(nullptr);
    std::string shownName;
    bool shownColour = false;
    pt::ExpectDialog("names", {pt::Inspect([&](plat::Dialog& dlg) {
                                   shownName = dlg.ControlText(101);
                                   shownColour = dlg.IsChecked(103);
                               }),
                               pt::Type(101, "Bob"), pt::Check(103, false), pt::Press(IdOk)});
    EXPECT_EQ(d.Execute(), IdOk);
    EXPECT_EQ(shownName, "Ann");
    EXPECT_TRUE(shownColour);
    EXPECT_EQ(d.name, "Bob");
    EXPECT_FALSE(d.colour);
    EXPECT_EQ(d.commands, (std::vector<int>{103, IdOk}));  // the check box told its dialog
    EXPECT_FALSE(d.IsShowing());
    EXPECT_EQ(d.ControlText(101), "Bob");  // still readable after the end
    EXPECT_EQ(pt::ShownModals(), std::vector<std::string>{"dialog NAMES"});
}

TEST_F(DialogTest, TypingIsCutAtTheLimitButTheProgramsOwnTextIsNot) {
    NameDialog d(nullptr);
    d.name = "Alexandra";
    std::string shown;
    pt::ExpectDialog("NAMES", {pt::Inspect([&](plat::Dialog& dlg) { shown = dlg.ControlText(101); }),
                               pt::Type(101, "Bartholomew"), pt::Press(IdOk)});
    d.Execute();
    EXPECT_EQ(shown, "Alexandra");
    EXPECT_EQ(d.name, "Bart");
    EXPECT_EQ(d.ControlLimit(101), 4);
}

TEST_F(DialogTest, EachShowingStartsAfreshAndEscapeIsCancel) {
    NameDialog d(nullptr);
    pt::ExpectDialog("NAMES", {pt::Type(101, ""), pt::Press(IdOk), pt::Escape()});
    pt::ExpectBox("A name, please", "Names", IdOk);
    pt::ExpectDialog("NAMES", {pt::Inspect([](plat::Dialog& dlg) { EXPECT_EQ(dlg.ControlText(101), "Ann"); }),
                               pt::Escape()});
    EXPECT_EQ(d.Execute(), IdCancel);
    EXPECT_EQ(d.Execute(), IdCancel);
    EXPECT_EQ(d.setups, 2);
    EXPECT_EQ(d.name, "Ann");
    EXPECT_TRUE(pt::ScriptUsedUp());
}

TEST_F(DialogTest, AScriptThatDoesNotFitTheDialogFails) {
    CaughtFailures caught;
    NameDialog d(nullptr);
    pt::ExpectDialog("NAMES", {pt::Press(IdOk), pt::Type(101, "late")});  // ends before its last action
    EXPECT_THROW(d.Execute(), pt::ScriptFailure);
    pt::ExpectDialog("NAMES", {pt::Type(101, "Zed")});  // never ends
    EXPECT_THROW(d.Execute(), pt::ScriptFailure);
    pt::ExpectBox("Hello", "Greeting", IdOk);  // a box where a dialog comes
    EXPECT_THROW(d.Execute(), pt::ScriptFailure);
    pt::ExpectBox("Hello", "Greeting", IdOk);
    plat::MessageBox(nullptr, "Hello", "Greeting", plat::MbOk);
    EXPECT_EQ(caught.messages.size(), 3u);
    EXPECT_FALSE(d.IsShowing());
}

}  // namespace
}  // namespace plat_test
