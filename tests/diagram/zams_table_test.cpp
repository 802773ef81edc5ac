#include <gtest/gtest.h>

#include "diagram/zams_fit.h"
#include "diagram/zams_table.h"
#include "diagram_scratch.h"

namespace zelt {
namespace {

using diagram_test::DataScratch;
using diagram_test::WriteAll;

TEST(ZamsTable, TheShippedTableLoadsWithItsSourceNamed) {
    ZamsLoad z = LoadZamsTable(std::string(ZELT_DATA) + "/zams.dat");
    ASSERT_TRUE(z.Ok) << z.Message;
    EXPECT_GE(z.Table.Rows.size(), 20u);
    EXPECT_NE(diagram_test::ReadAll(std::string(ZELT_DATA) + "/zams.dat").find("Schmidt-Kaler"), std::string::npos);
    Real mv = 0.0L;
    ASSERT_TRUE(z.Table.MVAt(0.0L, mv));
    EXPECT_GT(mv, 0.5L);  // an A0 dwarf on the zero-age sequence
    EXPECT_LT(mv, 1.5L);
}

TEST(ZamsTable, InterpolatesInColourAndRefusesOutside) {
    ZamsLoad z = ParseZamsTable("# M_V (B-V)0 (U-B)0\n\n 1.0 0.0 0.0\n3.0 0.4 0.1\r\n", "t");
    ASSERT_TRUE(z.Ok) << z.Message;
    Real mv = 0.0L;
    ASSERT_TRUE(z.Table.MVAt(0.1L, mv));
    EXPECT_NEAR(static_cast<double>(mv), 1.5, 1e-12);
    ASSERT_TRUE(z.Table.MVAt(0.4L, mv));
    EXPECT_NEAR(static_cast<double>(mv), 3.0, 1e-12);
    EXPECT_FALSE(z.Table.MVAt(-0.01L, mv));
    EXPECT_FALSE(z.Table.MVAt(0.41L, mv));
}

TEST(ZamsTable, MalformedTablesSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 0 0\n2 0.1\n", "The ZAMS table t, line 2: three numbers expected, M_V (B-V)0 (U-B)0."},
        {"1 0 0\n2 0.1 0 7\n", "The ZAMS table t, line 2: three numbers expected, M_V (B-V)0 (U-B)0."},
        {"1 0 0\n2 0.1x 0\n", "The ZAMS table t, line 2: three numbers expected, M_V (B-V)0 (U-B)0."},
        {"1 0 0\n2 nan 0\n", "The ZAMS table t, line 2: three numbers expected, M_V (B-V)0 (U-B)0."},
        {"# c\n2 0.1 0\n1 0.2 0\n", "The ZAMS table t, line 3: M_V and (B-V)0 must grow from row to row."},
        {"1 0.2 0\n2 0.1 0\n", "The ZAMS table t, line 2: M_V and (B-V)0 must grow from row to row."},
        {"# only a comment\n1 0 0\n", "The ZAMS table t holds fewer than two rows."},
        {"", "The ZAMS table t holds fewer than two rows."},
    };
    for (const auto& c : cases) {
        ZamsLoad z = ParseZamsTable(c.text, "t");
        EXPECT_FALSE(z.Ok) << c.text;
        EXPECT_EQ(z.Message, c.message) << c.text;
        EXPECT_TRUE(z.Table.Rows.empty() || !z.Ok);
    }
}

class ZamsFiles : public DataScratch {};

TEST_F(ZamsFiles, AMissingOrRunawayFileIsAMessage) {
    ZamsLoad missing = LoadZamsTable("nothere.dat");
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, "The ZAMS table nothere.dat cannot be opened (IOResult = 2).");
    std::string many;
    for (int i = 0; i < MaxZamsLines + 1; ++i) many += "# comment\n";
    WriteAll("many.dat", many);
    EXPECT_EQ(LoadZamsTable("many.dat").Message, "The ZAMS table many.dat has more than 1000 lines.");
}

TEST(ZamsShift, StepsAreExactAndHeldInRange) {
    ZamsShift s;
    s.ModulusSteps = 0;
    for (int i = 0; i < 126; ++i) s.StepModulus(1);
    EXPECT_EQ(s.DistanceModulus(), 126 * 0.05L);
    EXPECT_EQ(s.Text().substr(0, 15), "(m-M)0 = 6.30  ");
    for (int i = 0; i < 9; ++i) s.StepExcess(1);
    EXPECT_NEAR(static_cast<double>(s.ExtinctionV()), 0.279, 1e-12);
    EXPECT_NEAR(static_cast<double>(s.ExcessUB()), 0.0648, 1e-12);
    EXPECT_EQ(s.Text(), "(m-M)0 = 6.30  E(B-V) = 0.09  d = 182 pc");
    s.StepExcess(-100);
    EXPECT_EQ(s.ExcessSteps, 0);
    s.StepModulus(100000);
    EXPECT_EQ(s.ModulusSteps, MaxModulusSteps);
    EXPECT_NEAR(static_cast<double>(DistanceParsecs(0.0L)), 10.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(DistanceParsecs(5.0L)), 100.0, 1e-12);
}

TEST(ZamsFit, FindsTheModulusOfStarsOnTheShiftedSequence) {
    ZamsLoad z = ParseZamsTable("0 -0.3 0\n2 0.2 0\n4 0.5 0\n6 0.8 0\n", "t");
    ASSERT_TRUE(z.Ok);
    const Real e = 0.1L, modulus = 7.0L;
    std::vector<ColourMagnitude> stars;
    for (Real bv0 : {0.3L, 0.4L, 0.6L, 0.8L}) {
        Real mv = 0.0L;
        ASSERT_TRUE(z.Table.MVAt(bv0, mv));
        stars.push_back({bv0 + e, mv + modulus + 3.1L * e});
    }
    stars.push_back({0.0L + e, 1.0L});    // bluer than the unevolved part: left out
    stars.push_back({2.0L, 12.0L});       // redder than the table: left out
    ZamsFit fit = FitZams(z.Table, stars, e);
    EXPECT_EQ(fit.Used, 4u);
    EXPECT_NEAR(static_cast<double>(fit.DistanceModulus), 7.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(fit.Rms), 0.0, 1e-9);
    stars[0].V += 0.4L;  // one star fainter moves the mean by a quarter of it
    EXPECT_NEAR(static_cast<double>(FitZams(z.Table, stars, e).DistanceModulus), 7.1, 1e-9);
    EXPECT_EQ(FitZams(z.Table, {{0.0L, 5.0L}}, e).Used, 0u);
}

}  // namespace
}  // namespace zelt
