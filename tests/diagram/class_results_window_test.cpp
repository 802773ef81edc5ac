// "Class Results..." in the main window: the instructor's alone, after the password;
// the groups' files chosen by pattern, the table and the diagram drawn, E(B-V)
// stepped, and both saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "diagram/class_results_window.h"
#include "diagram/diagram_window.h"
#include "photometer/lab_session.h"
#include "shell/main_window.h"

namespace zelt {
namespace {

namespace pt = plat::testing;

constexpr const char* Heading =
    "Students,Table,UT Date,No.,UT,JD,Filter,Object,Star ID,Comment,Integration,Mean/Sec,S/N,Magnitude,Note\r\n";

std::string Fixed(Real value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    return text;
}

class ClassResultsMenu : public lab::Laboratory {
protected:
    // A group's file: fifteen members on the ZAMS shifted by the modulus, read in B and V.
    void WriteGroup(const std::string& file, const std::string& names, const std::string& table, Real modulus) {
        const ZamsLoad z = LoadZamsTable("zams.dat");
        ASSERT_TRUE(z.Ok);
        std::string csv = Heading;
        int n = 0;
        for (Real bv0 = -0.20L; bv0 < 1.25L; bv0 += 0.10L) {
            Real mv = 0.0L;
            ASSERT_TRUE(z.Table.MVAt(bv0, mv));
            const Real v = mv + modulus;
            for (auto [filter, m] : {std::pair{"B", v + bv0}, std::pair{"V", v}}) {
                const int number = ++n;
                csv += names + "," + table + ",2024-03-10," + std::to_string(number) + ",21:00:00,2460380.37500," +
                       filter + ",Star,S" + std::to_string((number - 1) / 2) + ",member,10.0 x 3,5000,300," + Fixed(m, 3) +
                       ",\r\n";
            }
        }
        test_support::WriteAll(file, csv);
    }

    void LogInAsInstructor() {
        pt::ExpectDialog("LOGIN", {pt::Type(1011, "Instructor"), pt::Press(1)});
        pt::ExpectBox("Have You Finished Logging In?", "Login Complete", plat::IdYes);
        pt::ExpectDialog("PW_DIALOG", {pt::Type(101, "STAR"), pt::Press(1)});
        pt::ExpectDialog("STARTUP", {pt::Press(2)});
        ASSERT_TRUE(Main().ChooseMenuItem(CmLogIn));
        pt::PumpPaints();
    }
};

TEST_F(ClassResultsMenu, StudentsHaveNoClassResults) {
    MainWindow& main = OpenMain();
    EXPECT_FALSE(main.ChooseMenuItem(CmClassResults));
    LogIn();
    EXPECT_FALSE(main.ChooseMenuItem(CmClassResults));
    StartObserving();
    EXPECT_FALSE(main.ChooseMenuItem(CmClassResults));
    EXPECT_EQ(main.ClassResults, nullptr);
}

TEST_F(ClassResultsMenu, TheInstructorSeesEachGroupTheClassAndSavesBoth) {
    WriteGroup("ann.csv", "Ann", "1", 6.30L);
    WriteGroup("bob.csv", "Bob", "2", 6.40L);
    test_support::WriteAll("other.csv", "id,ra,dec\n1,2,3\n");
    MainWindow& main = OpenMain();
    LogInAsInstructor();
    pt::ExpectDialog("FILENAME", {pt::Inspect([](plat::Dialog& d) { EXPECT_EQ(d.ControlText(101), "*.csv"); }),
                                  pt::Press(1)});
    ASSERT_TRUE(main.ChooseMenuItem(CmClassResults));
    pt::PumpPaints();
    ASSERT_NE(main.ClassResults, nullptr);
    ClassResultsWindow& w = *main.ClassResults;
    ASSERT_EQ(w.Results.Groups.size(), 2u);
    ASSERT_EQ(w.Results.Skipped.size(), 1u);

    // The table: heading, a line a group behind its mark, the class, the file left out.
    const int first = DiagramButtonRow + 8;
    auto line = [&](int k) { return w.Pixels().TextAt(28, first + 15 * k); };
    EXPECT_EQ(line(0).rfind("Group (students, table)", 0), 0u);
    EXPECT_EQ(line(1).rfind("Ann (table 1)", 0), 0u);
    EXPECT_NE(line(1).find(" 6.30 "), std::string::npos);
    EXPECT_NE(line(2).find(" 6.40 "), std::string::npos);
    EXPECT_EQ(w.Pixels().Pixel(14, first + 15 + 7), GroupColour(0));
    EXPECT_EQ(w.Pixels().Pixel(14, first + 30 + 7), GroupColour(1));
    const Real mean = (6.30L + 6.40L) / 2.0L;
    EXPECT_EQ(line(3), "Class mean (m-M)0 = " + Fixed(mean, 2) + " +- " + Fixed(std::sqrt(0.005L), 2) +
                           " (2 groups, s.d.), " + Fixed(DistanceParsecs(mean), 0) + " pc, E(B-V) = 0.000");
    EXPECT_EQ(line(4).rfind("Left out: other.csv: not a readings file", 0), 0u);

    // A finer E(B-V) fits every group again.
    w.PressKey('>');
    pt::PumpPaints();
    EXPECT_EQ(w.Results.ExcessBV, 0.005L);
    EXPECT_NE(line(3).find("E(B-V) = 0.005"), std::string::npos);
    // Dereddening each star by 0.005 in colour and 0.0155 in V moves the fit by hundredths.
    ASSERT_EQ(w.Results.FittedGroups, 2u);
    const Real moved = w.Results.Groups[0].Fit.Modulus - 6.30L;
    EXPECT_NE(moved, 0.0L);
    EXPECT_LT(std::fabs(moved), 0.05L);
    EXPECT_EQ(w.Results.Mean, (w.Results.Groups[0].Fit.Modulus + w.Results.Groups[1].Fit.Modulus) / 2.0L);

    pt::ExpectDialog("FILENAME", {pt::Type(101, "table"), pt::Press(1)});
    pt::ExpectBox("Class results saved in " + (std::filesystem::current_path() / "table.csv").string() + ".", "Save CSV",
                  plat::IdOk);
    w.Button(IdClassSaveCsv)->Click();
    EXPECT_EQ(test_support::ReadAll("table.csv"), ClassResultsCsv(w.Results));
    pt::ExpectDialog("FILENAME", {pt::Type(101, "class"), pt::Press(1)});
    pt::ExpectBox("Picture saved in " + (std::filesystem::current_path() / "class.png").string() + ".", "Save Picture",
                  plat::IdOk);
    w.Button(IdClassSavePicture)->Click();
    const std::string png = test_support::ReadAll("class.png");
    const std::vector<uint8_t> expected = ClassResultsPng(w.Results, w.Zams);
    EXPECT_EQ(png, std::string(expected.begin(), expected.end()));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), static_cast<unsigned>(ClassResultsWidth));
    EXPECT_EQ(be32(20), static_cast<unsigned>(ClassResultsHeight(w.Results, 0)));
    EXPECT_TRUE(pt::ScriptUsedUp());
}

// The names typed are parted by any run of blanks, tabs or line ends; none is an empty name.
TEST_F(ClassResultsMenu, TheFilesTypedArePartedByBlanks) {
    MainWindow& main = OpenMain();
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"  ann.csv\tbob.csv   c?.csv \r\n", {"ann.csv", "bob.csv", "c?.csv"}},
        {"one.csv", {"one.csv"}},
        {" \t ", {}},
    };
    for (const auto& [typed, names] : cases) {
        pt::ExpectDialog("FILENAME", {pt::Type(101, typed), pt::Press(1)});
        std::vector<std::string> files{"earlier.csv"};
        ASSERT_TRUE(ClassResultsWindow::AskFiles(&main, files)) << typed;
        EXPECT_EQ(files, names) << typed;
    }
    EXPECT_TRUE(pt::ScriptUsedUp());
}

}  // namespace
}  // namespace zelt
