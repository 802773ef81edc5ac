// Help viewers (placement, measuring, scrolling, bounds on strange files) and the
// reminder shown on Quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <malloc.h>
#include <string>
#include <vector>

#include "core/fixed_text.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/phot_opts.h"
#include "shell/text_window.h"
#include "shell_scratch.h"

namespace zelt {
namespace {

using namespace shell_test;

constexpr const char* QuitSentence = "Select \"OK\" to Quit Exercise, \"Cancel\" to Continue.";

plat::Size SystemExtent(const std::string& text) {
    plat::Image scratch(1, 1);
    plat::Surface s(scratch);
    s.SelectFont(plat::Font::System);
    return s.TextExtent(text);
}

class Viewers : public ShellScratch {
protected:
    Viewers() : owner(nullptr, "owner"), countBefore(ViewerCount) {
        owner.SetKind(plat::WindowKind::Frame);
        owner.SetClientSize(633, 435);
        owner.Create();
        SetDefaultOptions(options);
    }
    TextWindow* Open(int command) { return OpenHelpViewer(owner, options, command); }
    TextWindow* OpenFile(const std::string& name, const std::string& bytes) {
        WriteAll(name, bytes);
        SetField(options.StartHelpFile, name);
        TextWindow* v = Open(CmHelpGettingStarted);
        pt::PumpPaints();
        return v;
    }

    plat::Window owner;
    int countBefore;
    PhotOpts options;
};

TEST_F(Viewers, EmptyOptionSaysHelpIsNotAvailable) {
    struct Case {
        int command;
        const char* text;
        const char* caption;
    };
    SetField(options.OnHelpFile, "");
    SetField(options.StartHelpFile, "");
    SetField(options.DataHelpFile, "");
    for (Case c : {Case{CmHelpOnHelp, "No Help Available", "On Help"},
                   Case{CmHelpGettingStarted, "No Help Available", "Getting Started"},
                   Case{CmHelpTakingData, "No Help Available", "Taking Data"},
                   Case{CmHelpUser, "No User Help Available for this Exercise", "User Help"}}) {
        pt::ExpectBox(c.text, c.caption, plat::IdOk);
        EXPECT_EQ(Open(c.command), nullptr);
    }
    EXPECT_EQ(ViewerCount, countBefore);
}

TEST_F(Viewers, MissingFileLeavesAHiddenViewerCounted) {
    pt::ExpectBox("No Help Available", "Taking Data", plat::IdOk);
    TextWindow* v = Open(CmHelpTakingData);  // PhoData.hlp is not in this folder
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->FileOk);
    EXPECT_FALSE(v->IsVisible());
    EXPECT_EQ(ViewerCount, countBefore + 1);
    pt::PumpPaints();
    EXPECT_EQ(v->ContentWidth, 0);  // nothing read, nothing measured
}

TEST_F(Viewers, EachCommandOpensItsFileUnderItsTitle) {
    struct Case {
        int command;
        char (PhotOpts::*file)[13];
        const char* title;
    };
    for (Case c : {Case{CmHelpOnHelp, &PhotOpts::OnHelpFile, "Help - On Help"},
                   Case{CmHelpGettingStarted, &PhotOpts::StartHelpFile, "Help - Getting Started"},
                   Case{CmHelpTakingData, &PhotOpts::DataHelpFile, "Help - Taking Data"},
                   Case{CmHelpUser, &PhotOpts::UserHelpFile, "Help - User Help"}}) {
        std::string name = std::to_string(c.command) + ".hlp";
        WriteAll(name, "text of " + name + "\r\n");
        SetField(options.*c.file, name);
        TextWindow* v = Open(c.command);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->FileOk);
        EXPECT_TRUE(v->IsVisible());
        EXPECT_EQ(v->Title(), c.title);
        EXPECT_EQ(v->FileName, name);
        pt::PumpPaints();
        EXPECT_EQ(v->Pixels().TextAt(20, 10), "text of " + name);
    }
}

TEST_F(Viewers, HelpFilesAreNotLookedUpInTheDirectoryOption) {
    fs::create_directory("pics");
    WriteAll("pics/help.txt", "in the directory\r\n");
    SetField(options.Directory, "pics\\");
    SetField(options.OnHelpFile, "help.txt");
    pt::ExpectBox("No Help Available", "On Help", plat::IdOk);
    EXPECT_FALSE(Open(CmHelpOnHelp)->FileOk);
}

TEST_F(Viewers, SuccessiveViewersStepDownAndRight) {
    WriteAll("a.hlp", "a\r\n");
    SetField(options.OnHelpFile, "a.hlp");
    const int n = ViewerCount;
    std::vector<TextWindow*> v;
    for (int i = 0; i < 3; ++i) v.push_back(Open(CmHelpOnHelp));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i]->Position(), (plat::Point{20 * (n + i) + 5, 20 * (n + i) + 45}));
        EXPECT_EQ(v[i]->Pixels().Width(), v[0]->Pixels().Width());
    }
    EXPECT_EQ(ViewerCount, n + 3);
    const plat::Point last = v[2]->Position();
    v[2]->Destroy();  // its object goes at the next turn of the loop
    EXPECT_EQ(ViewerCount, n + 2);
    EXPECT_EQ(Open(CmHelpOnHelp)->Position(), last);
    owner.Destroy();  // the viewers go with their owner
    EXPECT_EQ(ViewerCount, countBefore);
}

TEST_F(Viewers, AHundredViewersOpenedAndClosedKeepNoMemory) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += "Help line number " + std::to_string(i) + "\r\n";
    WriteAll("a.hlp", bytes);
    SetField(options.OnHelpFile, "a.hlp");
    auto openAndClose = [&] {
        TextWindow* v = Open(CmHelpOnHelp);
        pt::PumpPaints();
        EXPECT_FALSE(v->Pixels().Texts().empty());
        v->Destroy();  // what its close button does
        pt::PumpPaints();
    };
    for (int i = 0; i < 5; ++i) openAndClose();  // fonts and caches settle first
    const std::size_t windows = pt::LiveWindowCount();
    const std::size_t pixels = pt::LiveBackingPixels();
    const std::size_t heap = mallinfo2().uordblks;
    for (int i = 0; i < 100; ++i) openAndClose();
    EXPECT_EQ(pt::LiveWindowCount(), windows);
    EXPECT_EQ(pt::LiveBackingPixels(), pixels);
    EXPECT_EQ(ViewerCount, countBefore);
    EXPECT_EQ(owner.Children().size(), 0u);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed blocks in quarantine
    // One viewer kept would be 550 x 400 pixels, 880 000 bytes, of backing image alone.
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after > heap ? after - heap : 0, 512u * 1024u) << heap << " -> " << after;
#endif
}

TEST_F(Viewers, MeasuresAtTheFirstPaintAndSetsTheScroller) {
    const std::vector<std::string> lines = {"Short", "A rather longer line of the help text", "", "WWWWWWWWWW"};
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    TextWindow* v = OpenFile("m.hlp", bytes);
    int widest = 0, tallest = 0;
    for (const auto& l : lines) {
        widest = std::max(widest, SystemExtent(l).cx);
        tallest = std::max(tallest, SystemExtent(l).cy);
    }
    EXPECT_EQ(v->ContentWidth, widest + 20);
    EXPECT_EQ(v->LineHeight, tallest + 5);
    EXPECT_EQ(v->ContentHeight, 4 * v->LineHeight);
    const plat::ScrollState& s = v->Scroll();
    EXPECT_EQ(s.xUnit, std::max((v->LineHeight - 5) / 2, 1));
    EXPECT_EQ(s.yUnit, v->LineHeight / 2);
    EXPECT_EQ(s.xRange, std::max(0, (v->ContentWidth - v->ClientWidth() + 20) / s.xUnit));
    EXPECT_EQ(s.yRange, std::max(0, (v->ContentHeight - v->ClientHeight() + 40) / s.yUnit));
    // The first size notice came while the units were 1 x 1: a page is the client extent in pixels.
    EXPECT_EQ(s.xPage, v->ClientWidth());
    EXPECT_EQ(s.yPage, v->ClientHeight());
    for (int i = 0; i < 4; ++i) {
        if (lines[i].empty()) continue;
        EXPECT_EQ(v->Pixels().TextAt(20, 10 + i * v->LineHeight), lines[i]);
    }
}

TEST_F(Viewers, LongTextScrollsByHalfALine) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "Line number " + std::to_string(i) + "\r\n";
    TextWindow* v = OpenFile("long.hlp", bytes);
    const plat::ScrollState& s = v->Scroll();
    ASSERT_GT(s.yRange, 0);
    EXPECT_EQ(s.yRange, (300 * v->LineHeight - v->ClientHeight() + 40) / s.yUnit);
    v->ScrollTo(0, s.yRange);
    pt::PumpPaints();
    int y = 10 + 299 * v->LineHeight - s.yPos * s.yUnit;
    EXPECT_EQ(v->Pixels().TextAt(20, y), "Line number 299");
    EXPECT_LE(y + v->LineHeight, v->ClientHeight() + 40);  // the margin below the last line
}

TEST_F(Viewers, EmptyFileHasNoTextAndNoScrolling) {
    TextWindow* v = OpenFile("empty.hlp", "");
    EXPECT_TRUE(v->FileOk);
    EXPECT_EQ(v->ContentWidth, 20);
    EXPECT_EQ(v->ContentHeight, 0);
    EXPECT_EQ(v->Scroll().xRange, 0);
    EXPECT_EQ(v->Scroll().yRange, 0);
    EXPECT_TRUE(v->Pixels().Texts().empty());
}

TEST_F(Viewers, LineOf300CharactersShowsIts255) {
    TextWindow* v = OpenFile("wide.hlp", std::string(300, 'm') + "\r\nnext\r\n");
    EXPECT_EQ(v->Pixels().TextAt(20, 10), std::string(255, 'm'));
    EXPECT_EQ(v->ContentWidth, SystemExtent(std::string(255, 'm')).cx + 20);
    EXPECT_GT(v->Scroll().xRange, 0);
}

TEST_F(Viewers, ResizedLargerThanItsTextScrollsNoMore) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += "some line " + std::to_string(i) + "\r\n";
    TextWindow* v = OpenFile("r.hlp", bytes);
    ASSERT_GT(v->Scroll().yRange, 0);
    v->SetSize(1600, 1400);
    EXPECT_EQ(v->Scroll().xRange, 0);
    EXPECT_EQ(v->Scroll().yRange, 0);
    // Page sizes follow the client extent in the units of the moment.
    const plat::ScrollState& s = v->Scroll();
    EXPECT_EQ(s.yPage, (v->ClientHeight() + 1) / s.yUnit - 1);
    EXPECT_EQ(s.xPage, (v->ClientWidth() + 1) / s.xUnit - 1);
}

TEST_F(Viewers, RangesAreCutTo32767) {
    TextWindow* v = OpenFile("cut.hlp", "x\r\n");
    v->ContentWidth = 10'000'000;
    v->ContentHeight = 10'000'000;
    v->SetScroll();
    EXPECT_EQ(v->Scroll().xRange, 32767);
    EXPECT_EQ(v->Scroll().yRange, 32767);
}

TEST_F(Viewers, PageClickInATinyWindowStillMovesThatWay) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    TextWindow* v = OpenFile("tiny.hlp", bytes);
    const int chrome = ViewerHeight - v->ClientHeight();
    v->SetSize(ViewerWidth, chrome + 4);  // a client area far lower than one unit
    ASSERT_EQ(v->ClientHeight(), 4);
    ASSERT_GT(v->Scroll().yUnit, 5);
    v->ScrollTo(0, 5);
    v->UserScroll(plat::ScrollBar::Vertical, plat::ScrollAction::PageDown);
    EXPECT_EQ(v->Scroll().yPos, 6);
    v->UserScroll(plat::ScrollBar::Vertical, plat::ScrollAction::PageUp);
    EXPECT_EQ(v->Scroll().yPos, 5);
}

TEST_F(Viewers, ManyLinesAreShownUpToTheBound) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "x\r\n";
    TextWindow* v = OpenFile("many.hlp", bytes);
    EXPECT_EQ(v->ContentHeight, MaxViewerLines * v->LineHeight);
    EXPECT_LE(v->Scroll().yRange, 32767);
}

TEST_F(Viewers, HugeBinaryFileDoesNotHoldThePaintUp) {
    {
        std::ofstream out("huge.hlp", std::ios::binary);
    }
    fs::resize_file("huge.hlp", 100u << 20);  // 100 MB of zero bytes, no line end
    SetField(options.StartHelpFile, "huge.hlp");
    TextWindow* v = Open(CmHelpGettingStarted);
    pt::PumpPaints();
    ASSERT_TRUE(v->FileOk);
    EXPECT_EQ(v->ContentHeight, v->LineHeight);  // one line, cut at 255 characters
    EXPECT_EQ(v->Pixels().TextAt(20, 10), std::string(255, '\0'));

    std::string noise;
    for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
    TextWindow* w = OpenFile("noise.hlp", noise);
    EXPECT_GT(w->ContentHeight, 0);
    EXPECT_LE(w->ContentHeight, MaxViewerLines * w->LineHeight);
}

TEST_F(Viewers, FileChangedOnDiskIsDrawnWithTheOldMeasurements) {
    TextWindow* v = OpenFile("c.hlp", "first\r\n");
    const int height = v->ContentHeight;
    WriteAll("c.hlp", "changed\r\nand more\r\n");
    v->Invalidate();
    pt::PumpPaints();
    EXPECT_EQ(v->ContentHeight, height);
    EXPECT_EQ(v->Pixels().TextAt(20, 10), "changed");
}

class Reminder : public ShellScratch {
protected:
    int Ask(int answer, const std::string& expectedText) {
        pt::ExpectBox(expectedText, "** Exercise Finished? **", answer);
        return ShowReminderAndAsk(nullptr, "rem.pho", "** Exercise Finished? **", plat::MbOkCancel | plat::MbIconStop);
    }
};

TEST_F(Reminder, MissingFileIsNotShown) {
    EXPECT_EQ(ShowReminderAndAsk(nullptr, "none.pho", "c", plat::MbOkCancel), ReminderNotShown);
    EXPECT_TRUE(pt::ShownModals().empty());
}

TEST_F(Reminder, LinesThenTheQuitSentenceAndTheAnswerGiven) {
    WriteAll("rem.pho", "Write down\r\nyour readings\r\n");
    EXPECT_EQ(Ask(plat::IdCancel, std::string("Write down\r\nyour readings\r\n\r\n") + QuitSentence), plat::IdCancel);
    EXPECT_EQ(Ask(plat::IdOk, std::string("Write down\r\nyour readings\r\n\r\n") + QuitSentence), plat::IdOk);
}

TEST_F(Reminder, EmptyFileGivesABlankLineAndTheSentence) {
    WriteAll("rem.pho", "");
    Ask(plat::IdOk, std::string("\r\n") + QuitSentence);
}

TEST_F(Reminder, ALongFileIsCutAtALineWithAVisibleMarkAndKeepsTheSentence) {
    std::string bytes, kept;
    for (int i = 0; i < 30; ++i) {
        std::string l = "reminder line " + std::to_string(i) + std::string(40, '.');
        bytes += l + "\r\n";
        if (i < 16) kept += l + "\r\n";  // the 17th and the mark would pass 1023 characters
    }
    WriteAll("rem.pho", bytes);
    const std::string text = kept + "...\r\n\r\n" + QuitSentence;
    ASSERT_LE(text.size(), 1023u);
    Ask(plat::IdOk, text);
}

TEST_F(Reminder, AFullBufferStillEndsInTheSentence) {
    std::string line(250, 'r');
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += line + "\r\n";
    WriteAll("rem.pho", bytes);  // 1008 characters: the fourth line makes way for the sentence
    Ask(plat::IdOk, line + "\r\n" + line + "\r\n" + line + "\r\n...\r\n\r\n" + QuitSentence);
}

TEST_F(Reminder, ATallReminderKeepsToThirtyRowsSoTheBoxFitsTheScreen) {
    std::string sixty, first29, thirty;
    for (int i = 0; i < 60; ++i) {
        std::string l = "line " + std::to_string(i);
        sixty += l + "\r\n";
        if (i < 29) first29 += l + "\r\n";
        if (i < 30) thirty += l + "\r\n";
    }
    WriteAll("rem.pho", sixty);
    Ask(plat::IdOk, first29 + "...\r\n\r\n" + QuitSentence);
    WriteAll("rem.pho", thirty);  // thirty rows fit whole, without the mark
    Ask(plat::IdOk, thirty + "\r\n" + QuitSentence);
    // a long line counts a row for every started 60 characters
    EXPECT_EQ(ReminderRows(""), 1);
    EXPECT_EQ(ReminderRows(std::string(60, 'x')), 1);
    EXPECT_EQ(ReminderRows(std::string(61, 'x')), 2);
    EXPECT_EQ(ReminderRows(std::string(255, 'x')), 5);
    std::string wide, keptWide;
    for (int i = 0; i < 20; ++i) {
        std::string l(61, static_cast<char>('a' + i));
        wide += l + "\r\n";
        if (i < 14) keptWide += l + "\r\n";  // two rows each: 28 rows and the mark
    }
    WriteAll("rem.pho", wide);
    Ask(plat::IdOk, keptWide + "...\r\n\r\n" + QuitSentence);
}

TEST_F(Reminder, LongLineIsCutAndAHugeFileReadOnlyAsFarAsNeeded) {
    WriteAll("rem.pho", std::string(300, 'z') + "\r\nend\r\n");
    Ask(plat::IdOk, std::string(255, 'z') + "\r\nend\r\n\r\n" + QuitSentence);
    {
        std::ofstream out("rem.pho", std::ios::binary);
        out << "Hello\r\n";
    }
    fs::resize_file("rem.pho", 100u << 20);
    Ask(plat::IdOk, "Hello\r\n" + std::string(255, '\0') + "\r\n\r\n" + QuitSentence);
}

TEST_F(Reminder, OurReminderFitsWithItsSentence) {
    fs::copy_file(fs::path(ZELT_DATA) / "Reminder.pho", "rem.pho");
    std::string text = ReadAll("rem.pho");  // lines ending in CR LF
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    ASSERT_LT(text.size() + 2 + std::string(QuitSentence).size(), 1023u);
    Ask(plat::IdOk, text + "\r\n" + QuitSentence);
}

// The shipped reminder and help texts send the student to the readings log before Quit,
// since the program keeps the readings only until then.
TEST(ShippedTexts, TellHowToKeepTheReadings) {
    for (const char* name : {"Reminder.pho", "PhoStart.hlp", "PhoData.hlp"}) {
        const std::string text = ReadAll(fs::path(ZELT_DATA) / name);
        EXPECT_NE(text.find("Save As CSV..."), std::string::npos) << name;
        EXPECT_EQ(text.find("does not store"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace zelt
