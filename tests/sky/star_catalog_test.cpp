#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/clock_source.h"
#include "astro/angle_text.h"
#include "core/random_source.h"
#include "sky/star_catalog.h"
#include "star_catalog_fixture.h"

namespace zelt {
namespace {

using testing_sky::TempFolder;

std::vector<std::string> Ids(const StarCatalog& c) {
    std::vector<std::string> out;
    for (const StarRecord& s : c) out.push_back(s.Id);
    return out;
}

// ---- one line of each format ----

TEST(StarLine, ReadsEveryFieldOfAFullLine) {
    StarRecord s = ParseStarLine(
        "'HD 1234' 3.7913 24.1167 9.87 0.45 -0.12 1.5 2.0 1 2 3 1 300 'bright one' tail");
    EXPECT_EQ(s.Id, "HD 1234");
    EXPECT_EQ(s.RA, 3.7913L);
    EXPECT_EQ(s.Dec, 24.1167L);
    EXPECT_EQ(s.V, 9.87L);
    EXPECT_EQ(s.BminusV, 0.45L);
    EXPECT_EQ(s.UminusB, -0.12L);
    EXPECT_EQ(s.Extra, 1.5L);
    EXPECT_EQ(s.Hidden, 1);
    EXPECT_EQ(s.Code, 300);
    EXPECT_EQ(s.Comment, "bright one");
}

TEST(StarLine, EdgeCasesOfTheTokenRules) {
    struct Case {
        const char* line;
        const char* id;
        long double ra, dec, v;
        int hidden, code;
        const char* comment;
    } cases[] = {
        // Empty line: a star at 0, 0 with empty texts.
        {"", "", 0, 0, 0, 0, 0, ""},
        // Id of 20 characters keeps 15; comment of 30 keeps 23.
        {"'ABCDEFGHIJKLMNOPQRST' 1 2 3 4 5 6 7 8 9 10 0 0 '123456789012345678901234567890'",
         "ABCDEFGHIJKLMNO", 1, 2, 3, 0, 0, "12345678901234567890123"},
        // Low 8 bits of Hidden, low 16 bits of Code.
        {"'a' 1 2 3 4 5 6 7 8 9 10 257 70000 'c'", "a", 1, 2, 3, 1, 70000 - 65536, "c"},
        {"'a' 1 2 3 4 5 6 7 8 9 10 256 40000 'c'", "a", 1, 2, 3, 0, 40000 - 65536, "c"},
        {"'a' 1 2 3 4 5 6 7 8 9 10 -1 -1 'c'", "a", 1, 2, 3, 255, -1, "c"},
        // A tab is part of the token, which then does not convert.
        {"'a' 1\t2 3", "a", 0, 3, 3, 3, 3, ""},
        // A token that ends the line is read again by every later number field.
        {"'a' 5", "a", 5, 5, 5, 5, 5, ""},
        {"'a' 5.5", "a", 5.5L, 5.5L, 5.5L, 0, 0, ""},
        // Several blanks between fields; characters before the quote are skipped.
        {"xx 'id'    7   8", "id", 7, 8, 8, 8, 8, ""},
        // No closing quote: empty Id, everything up to the opening quote and one more
        // character consumed ("'" and "b" here), then the numbers read as written.
        {"'bc 1 2 3", "", 0, 1, 2, 3, 3, ""},
        // No quote at all: one character consumed.
        {"12 3 4", "", 2, 3, 4, 4, 4, ""},
        // Numbers that do not convert or overflow read as 0.
        {"'a' 1e99999 abc 1,5 2 3 4 5 1 2 3 99999999999 7 'c'", "a", 0, 0, 0, 0, 7, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StarRecord s = ParseStarLine(c.line);
        EXPECT_EQ(s.Id, c.id);
        EXPECT_EQ(s.RA, c.ra);
        EXPECT_EQ(s.Dec, c.dec);
        EXPECT_EQ(s.V, c.v);
        EXPECT_EQ(s.Hidden, c.hidden);
        EXPECT_EQ(s.Code, c.code);
        EXPECT_EQ(s.Comment, c.comment);
    }
}

// A star line read field by field with the blank-separated field readers, each field
// dropping what it consumed: the rules a star line follows.
StarRecord ReadWithTheFieldReaders(std::string_view whole) {
    std::string line(whole.substr(0, FileLineLength));
    uint8_t used = 0;
    auto drop = [&] { line.erase(0, std::min<std::size_t>(used, line.size())); };
    auto real = [&] {
        const Real v = ReadRealField(line, used);
        drop();
        return v;
    };
    auto integer = [&] {
        const int32_t v = ReadIntField(line, used);
        drop();
        return v;
    };
    StarRecord s;
    s.Id = ReadQuotedField(line, used).substr(0, StarIdLength);
    drop();
    s.RA = real();
    s.Dec = real();
    s.V = real();
    s.BminusV = real();
    s.UminusB = real();
    s.Extra = real();
    real();
    integer();
    integer();
    integer();
    s.Hidden = static_cast<uint8_t>(integer());
    s.Code = static_cast<int16_t>(static_cast<uint16_t>(integer()));
    s.Comment = ReadQuotedField(line, used).substr(0, StarCommentLength);
    return s;
}

bool SameReal(Real a, Real b) { return a == b && std::signbit(a) == std::signbit(b); }

void ExpectSameStar(const StarRecord& got, const StarRecord& want) {
    EXPECT_EQ(got.Id, want.Id);
    EXPECT_PRED2(SameReal, got.RA, want.RA);
    EXPECT_PRED2(SameReal, got.Dec, want.Dec);
    EXPECT_PRED2(SameReal, got.V, want.V);
    EXPECT_PRED2(SameReal, got.BminusV, want.BminusV);
    EXPECT_PRED2(SameReal, got.UminusB, want.UminusB);
    EXPECT_PRED2(SameReal, got.Extra, want.Extra);
    EXPECT_EQ(got.Hidden, want.Hidden);
    EXPECT_EQ(got.Code, want.Code);
    EXPECT_EQ(got.Comment, want.Comment);
}

// Lines put together from pieces that sit on the edges of the token rules: blanks
// doubled or missing, signs, points, exponents, digits past 9 and past 19, tabs,
// quotes in odd places, lines past 255 characters.
std::string HostileStarLine(std::mt19937& rng) {
    static const char* const pieces[] = {
        "'", "' ", " ", "  ", "-", "+", ".", "1", "23", "4.5", "-0", "-0.0", "+.5", "7.", "1e5", "1E-3",
        "\t", "x", "'id'", "'a long identifier here'", "999999999", "1234567890", "-2147483648",
        "2147483648", "12345678901234567890", "0.1234567890123456789", "1,5", "'c'", "0.000"};
    std::string line;
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) line += pieces[rng() % std::size(pieces)];
    if (rng() % 20 == 0) line += std::string(rng() % 300, ' ') + "5 6";
    return line;
}

TEST(StarLine, ReadsAsTheFieldReadersReadInTurn) {
    std::vector<std::string> lines = {
        "", "'HD 1234' 3.7913 24.1167 9.87 0.45 -0.12 1.5 2.0 1 2 3 1 300 'bright one' tail",
        "'a' 5", "'a' 5 ", "'a'5 6", "'a' -7 +8 -0 +0 -.5 5. 1 2 3 4 5 6 'z'", "'a' 1 2 3 4 5 6 7 8 9 10 -1 -1 'c'",
        "'a' 1 2 3 4 5 6 7 123456789 1234567890 -123456789 -1234567890 99999 'c'", "no quotes 1 2 3",
        "'open 1 2 3", "'' '' 1", std::string(260, '7') + " 8"};
    std::mt19937 rng(2024);
    for (int i = 0; i < 20000; ++i) lines.push_back(HostileStarLine(rng));
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        ExpectSameStar(ParseStarLine(line), ReadWithTheFieldReaders(line));
        if (HasFailure()) return;
    }
}

TEST(FieldLine, ReadsTheFiveFieldsWithTheirLimitsAndStartFlag) {
    struct Case {
        const char* line;
        const char* file;
        long double ra, dec;
        const char* title;
        bool start;
    } cases[] = {
        {"'M45.DAT' 3.7913 24.1167 'Pleiades' 1", "M45.DAT", 3.7913L, 24.1167L, "Pleiades", true},
        {"'ABCDEFGHIJKLMNOP' 1 2 'The Title Longer Than Twenty' 0", "ABCDEFGHIJKL", 1, 2,
         "The Title Longer Tha", false},
        {"'F.DAT' 1 2 'T' 256", "F.DAT", 1, 2, "T", false},
        {"'F.DAT' 1 2 'T' 257", "F.DAT", 1, 2, "T", true},
        {"'F.DAT' 1 2 'T' -256", "F.DAT", 1, 2, "T", false},
        {"'F.DAT' 1 2 'T' -1", "F.DAT", 1, 2, "T", true},
        {"'F.DAT' 1 2", "F.DAT", 1, 2, "", false},
        {"", "", 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StarFieldEntry e = ParseFieldEntryLine(c.line);
        EXPECT_EQ(e.FileName, c.file);
        EXPECT_EQ(e.RA, c.ra);
        EXPECT_EQ(e.Dec, c.dec);
        EXPECT_EQ(e.Title, c.title);
        EXPECT_EQ(e.IsStart, c.start);
    }
}

// ---- lines of a file ----

std::vector<std::string> SplitLines(const std::string& text) {
    ByteSource src(text);
    LineReader reader(src, DataFileLines);
    std::vector<std::string> out;
    std::string line;
    while (reader.Next(line)) out.push_back(line);
    return out;
}

TEST(StarFileLines, LineEndsCutsAndEndOfFile) {
    using V = std::vector<std::string>;
    const std::string longLine(300, 'x');
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r", {""}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {longLine + "\nnext", {std::string(255, 'x'), "next"}},
        {longLine + "\r\nnext\r", {std::string(255, 'x'), "next"}},
        {longLine, {std::string(255, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 20)));
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

// ---- loading ----

TEST(StarCatalogLoad, FailedOpensLeaveAnEmptyUnloadedCatalogue) {
    TempFolder dir;
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {"", 2},
        {dir.Dir() + "MISSING.DAT", 2},
        {dir.Dir() + "NODIR/MISSING.DAT", 3},
        {dir.Dir(), 5},
    };
    StarCatalog c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        c.LoadText("'x' 1 2 3\n");  // something to throw away
        c.LastDistance = 7.0L;
        c.Load(k.path);
        EXPECT_FALSE(c.Loaded);
        EXPECT_EQ(c.IoResult, k.code);
        EXPECT_TRUE(c.IsEmpty());
        EXPECT_EQ(c.LastDistance, 0.0L);
        EXPECT_EQ(c.MinRA, 24.0L);
        EXPECT_EQ(c.MaxRA, 0.0L);
        EXPECT_EQ(c.MinDec, 90.0L);
        EXPECT_EQ(c.MaxDec, -90.0L);
        EXPECT_EQ(c.FindNearest(1, 2, 100), nullptr);
    }
}

TEST(StarCatalogLoad, OrdersByRaThenDecAndKeepsFileOrderOnTies) {
    TempFolder dir;
    std::string path = dir.Write("F.DAT",
                                 "'late' 5 10 1\r\n"
                                 "'tie1' 4 10 1\r\n"
                                 "'lowdec' 4 9 1\r\n"
                                 "'tie2' 4 10 1\r\n"
                                 "'early' 3 50 1\r\n"
                                 "'tie3' 4 10 1");
    StarCatalog c;
    c.Load(path);
    ASSERT_TRUE(c.Loaded);
    EXPECT_EQ(c.IoResult, 0);
    EXPECT_EQ(Ids(c), (std::vector<std::string>{"early", "lowdec", "tie1", "tie2", "tie3", "late"}));
    EXPECT_EQ(c.Next()->Id, "early");  // the cursor was reset
}

TEST(StarCatalogLoad, BoundsCoverEveryStarIncludingHiddenAndEmptyLines) {
    StarCatalog c;
    c.LoadText("'a' 5 20 1 0 0 0 0 0 0 0 1 0 'hidden'\n"
               "'b' 6 22 1\n"
               "\n");
    EXPECT_EQ(c.Size(), 3u);
    EXPECT_EQ(c.MinRA, 0.0L);  // the empty line is a star at 0, 0
    EXPECT_EQ(c.MaxRA, 6.0L);
    EXPECT_EQ(c.MinDec, 0.0L);
    EXPECT_EQ(c.MaxDec, 22.0L);
    EXPECT_EQ(c.begin()->Id, "");
}

TEST(StarCatalogLoad, AnEmptyFileLoadsWithInitialBounds) {
    TempFolder dir;
    StarCatalog c;
    c.Load(dir.Write("EMPTY.DAT", ""));
    EXPECT_TRUE(c.Loaded);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.MinRA, 24.0L);
    EXPECT_EQ(c.MaxDec, -90.0L);
    EXPECT_EQ(c.FindNearest(0, 0, 1e9L), nullptr);
}

TEST(StarCatalogLoad, GivesTheOrderOfRepeatedInsertSorted) {
    // Few distinct positions, so ties are everywhere; file order is shuffled.
    std::mt19937 rng(77);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back("'s" + std::to_string(i) + "' " + std::to_string(rng() % 6) + ".25 " +
                        std::to_string(int(rng() % 5) - 2) + ".5 " + std::to_string(i % 12));
    std::shuffle(lines.begin(), lines.end(), rng);
    std::string text;
    for (const auto& l : lines) text += l + "\n";

    StarCatalog loaded;
    loaded.LoadText(text);
    StarCatalog one;
    for (const auto& l : lines) one.InsertSorted(ParseStarLine(l));
    EXPECT_EQ(Ids(loaded), Ids(one));
}

// Every star of a load holds the values its line reads as, in the order of one
// insertion after another: positions a last bit apart (which the leading bits of the
// sort cannot tell apart), signed zeros, equal positions, and hostile lines.
TEST(StarCatalogLoad, EveryStarHoldsItsLinesValuesInInsertionOrder) {
    std::vector<std::string> lines;
    const char* const ras[] = {"3.000000000000000001", "3.000000000000000002", "3.000000000000000003",
                               "3", "-0", "0", "-0.0", "0.000", "3.1", "3.100000000000000001"};
    const char* const decs[] = {"24.00000000000000001", "24.00000000000000002", "24", "-0", "0", "-24"};
    std::mt19937 rng(31);
    for (int i = 0; i < 4000; ++i) {
        std::string line = "'s" + std::to_string(i) + "' " + ras[rng() % std::size(ras)] + " " +
                           decs[rng() % std::size(decs)] + " " + std::to_string(i % 17) + ".25 0.5 0.1 0 0 0 0 0 " +
                           std::to_string(i % 3) + " " + std::to_string(i % 5) + " 'c" + std::to_string(i) + "'";
        lines.push_back(i % 10 == 0 ? HostileStarLine(rng) : line);
    }
    std::string text;
    for (const auto& l : lines) text += l + (rng() % 2 ? "\r\n" : "\n");

    StarCatalog loaded;
    loaded.LoadText(text);
    StarCatalog one;
    for (const auto& l : lines) one.InsertSorted(ReadWithTheFieldReaders(l));
    ASSERT_EQ(loaded.Size(), one.Size());
    auto want = one.begin();
    for (const StarRecord& got : loaded) {
        SCOPED_TRACE(want->Id);
        ExpectSameStar(got, *want++);
        if (HasFailure()) return;
    }
}

TEST(StarCatalogLoad, ALaterLoadReplacesTheStars) {
    TempFolder dir;
    StarCatalog c;
    c.Load(dir.Write("A.DAT", "'a1' 1 1 1\n'a2' 2 2 2\n"));
    c.Load(dir.Write("B.DAT", "'b1' 3 3 3\n"));
    EXPECT_EQ(Ids(c), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(c.MinRA, 3.0L);
}

// A load takes over the places of the stars before it: nothing of them stays, not
// even what the field set-up wrote after their load, whether the new field is longer
// or shorter.
TEST(StarCatalogLoad, NothingOfTheStarsBeforeStaysInALaterLoad) {
    StarCatalog c;
    for (const char* text : {"'a1' 1 1 1 0 0 0 0 0 0 0 1 300 'x'\n'a2' 2 2 2\n'a3' 3 3 3\n", "'b1' 4 4 4\n",
                             "'c1' 5 5 5\n'c2' 6 6 6\n'c3' 7 7 7\n'c4' 8 8 8\n"}) {
        SCOPED_TRACE(text);
        c.LoadText(text);
        std::vector<std::string> lines;
        ByteSource source{std::string_view(text)};
        LineReader reader(source, DataFileLines);
        for (std::string line; reader.Next(line);) lines.push_back(line);
        ASSERT_EQ(c.Size(), lines.size());
        auto line = lines.begin();
        for (StarRecord& star : c) {
            ExpectSameStar(star, ParseStarLine(*line++));
            EXPECT_EQ(star.X, 0.0L);
            EXPECT_EQ(star.Y, 0.0L);
            EXPECT_EQ(star.ImageIndex, 0);
            star.X = star.Y = 99.0L;  // as the field set-up does
            star.ImageIndex = 7;
        }
    }
}

TEST(StarCatalogLoad, HostileBytesNeitherCrashNorHang) {
    TempFolder dir;
    std::string garbage;
    std::mt19937 rng(5);
    for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(rng()));
    std::string hugeLine(1 << 20, '7');
    hugeLine += "\n'after' 1 2 3";
    StarCatalog c;
    c.Load(dir.Write("G.DAT", garbage));
    EXPECT_TRUE(c.Loaded);
    EXPECT_GT(c.Size(), 0u);
    c.Load(dir.Write("H.DAT", hugeLine));
    ASSERT_EQ(c.Size(), 2u);  // the 1 MB line is one star
    EXPECT_EQ(c.begin()->Id, "after");
    StarFieldList l;
    l.Load(dir.Write("L.DAT", std::string("'a\0b' 1 2 '\0' 1\r", 17) + garbage));
    EXPECT_TRUE(l.Loaded);
}

TEST(StarCatalogLoad, ARunawayFileStopsAtTheRecordLimit) {
    std::string lineEnds(MaxFileRecords + 10, '\n');
    StarCatalog c;
    EXPECT_EQ(c.StarLimit, MaxFieldStars);
    c.StarLimit = MaxFileRecords;
    c.LoadText(lineEnds);
    EXPECT_EQ(c.Size(), MaxFileRecords);
    EXPECT_TRUE(c.TooManyStars);
    StarFieldList l;
    l.LoadText(lineEnds);
    EXPECT_EQ(l.Size(), MaxFileRecords);
}

// A field at the limit loads whole; one star more is cut there and said to be cut,
// and the next load starts without the mark.
TEST(StarCatalogLoad, MoreStarsThanTheLimitAreCutAndSaidToBe) {
    TempFolder dir;
    std::string text;
    for (int i = 0; i < 1001; ++i) text += "'S" + std::to_string(i) + "' " + std::to_string(1000 - i) + ".5 20 9\r\n";
    StarCatalog c;
    c.StarLimit = 1001;
    c.Load(dir.Write("FULL.DAT", text));
    EXPECT_EQ(c.Size(), 1001u);
    EXPECT_FALSE(c.TooManyStars);
    c.StarLimit = 1000;
    c.Load(dir.Write("OVER.DAT", text));
    EXPECT_EQ(c.Size(), 1000u);
    EXPECT_TRUE(c.TooManyStars);
    EXPECT_EQ(c.begin()->Id, "S999");  // the first 1000 lines, sorted
    EXPECT_EQ(TooManyStarsText("OVER.DAT", 1000),
              "The star field OVER.DAT holds more than 1000 stars: only its first 1000 are read.");
    c.Load(dir.Write("SMALL.DAT", "'A' 1 2 3\n"));
    EXPECT_FALSE(c.TooManyStars);
}

TEST(StarCatalogLoad, ReseedsTheGeneratorFromTheClockOnlyAfterAnOpenedFile) {
    TempFolder dir;
    ClockSource::Fix(ClockReading{2001, 2, 3, 10, 20, 30, 40});
    RandomSource::HoldSeed(false);
    RandomSource::Seed(123);
    const Real fromSeed = RandomSource::Uniform();
    RandomSource::ReseedFromClock();
    const Real fromClock = RandomSource::Uniform();
    ASSERT_NE(fromSeed, fromClock);

    StarCatalog c;
    RandomSource::Seed(123);
    c.Load(dir.Dir() + "MISSING.DAT");
    EXPECT_EQ(RandomSource::Uniform(), fromSeed);

    RandomSource::Seed(123);
    c.Load(dir.Write("S.DAT", "'a' 1 2 3\n"));
    EXPECT_EQ(RandomSource::Uniform(), fromClock);

    StarFieldList l;
    RandomSource::Seed(123);
    l.Load(dir.Write("L.DAT", "'S.DAT' 1 2 'x' 1\n"));
    EXPECT_EQ(RandomSource::Uniform(), fromSeed);  // the field list does not reseed
    ClockSource::Release();
}

// ---- searches ----

TEST(SkyDistance, FieldEntriesWrapAtZeroHoursStarsDoNot) {
    StarFieldEntry entry;
    entry.RA = 23.9L;
    StarRecord star;
    star.RA = 23.9L;
    EXPECT_NEAR(double(SkyDistance(0.1L, 0, entry)), 3.0, 1e-12);
    EXPECT_NEAR(double(SkyDistance(0.1L, 0, star)), 357.0, 1e-12);
    // The right-ascension part is divided by the cosine of the search declination.
    entry.RA = 1.0L;
    entry.Dec = 60.0L;
    EXPECT_NEAR(double(SkyDistance(1.2L, 60.0L, entry)), 6.0, 1e-12);
    EXPECT_NEAR(double(SkyDistance(1.0L, 63.0L, entry)), 3.0, 1e-15);
}

TEST(StarCatalogSearch, StrictRadiusFirstOfEqualsAndLastDistance) {
    StarCatalog c;
    c.LoadText("'north' 5 0.25 1\n"
               "'south' 5 -0.25 1\n"
               "'edge' 6 0.5 1\n"
               "'hidden' 7 0 1 0 0 0 0 0 0 0 1 0 ''\n");
    // Equal distances: the earlier in list order (lower Dec) wins.
    const StarRecord* s = c.FindNearest(5, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Id, "south");
    EXPECT_EQ(c.LastDistance, 0.25L);
    // Exactly at the radius is not found; LastDistance falls back to 0.
    EXPECT_EQ(c.FindNearest(6, 0, 0.5L), nullptr);
    EXPECT_EQ(c.LastDistance, 0.0L);
    ASSERT_NE(c.FindNearest(6, 0, 0.5000001L), nullptr);
    EXPECT_EQ(c.FindNearest(6, 0, 0.5000001L)->Id, "edge");
    // Hidden stars are found.
    const StarCatalog& view = c;
    EXPECT_EQ(view.FindNearest(7, 0, 0.0125L)->Id, "hidden");
    EXPECT_EQ(view.LastDistance, 0.0L);
}

TEST(StarCatalogSearch, UnloadedKeepsLastDistance) {
    StarCatalog c;
    c.LastDistance = 3.0L;
    EXPECT_EQ(c.FindNearest(0, 0, 1e9L), nullptr);
    EXPECT_EQ(c.LastDistance, 3.0L);
}

TEST(StarFieldListSearch, NearestAcrossZeroHoursAndUnloadedOrEmpty) {
    StarFieldList l;
    l.LastDistance = 4.0L;
    EXPECT_EQ(l.FindNearest(0, 0), nullptr);
    EXPECT_EQ(l.LastDistance, 4.0L);
    l.LoadText("");
    EXPECT_EQ(l.FindNearest(0, 0), nullptr);
    EXPECT_EQ(l.LastDistance, 0.0L);

    l.LoadText("'A.DAT' 23.9 0 'a' 0\n'B.DAT' 0.5 0 'b' 0\n'C.DAT' 12 89 'c' 0\n");
    const StarFieldEntry* e = l.FindNearest(0.1L, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FileName, "A.DAT");
    EXPECT_NEAR(double(l.LastDistance), 3.0, 1e-12);
    EXPECT_EQ(l.FindNearest(12, 88)->FileName, "C.DAT");
}

}  // namespace
}  // namespace zelt
