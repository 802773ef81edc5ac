#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "astro/angle_text.h"
#include "core/fixed_text.h"
#include "diagram_scratch.h"
#include "photometer/photometer.h"
#include "shell/answer_key.h"
#include "shell/command_line.h"
#include "shell/phot_opts.h"
#include "sky/star_catalog.h"

namespace zelt {
namespace {

using diagram_test::DataScratch;
using diagram_test::WriteAll;

struct KeyRun {
    int code = 0;
    std::string out, err;
};

KeyRun RunKey(std::optional<std::string> field, Real excess = 0.0L) {
    AnswerKeyRequest request;
    request.Field = std::move(field);
    request.ExcessBV = excess;
    std::ostringstream out, err;
    KeyRun run;
    run.code = RunAnswerKey(request, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// The (m-M)0 of the fit comment, or -100 when there is none.
double FittedModulus(const std::string& out) {
    const auto at = out.find("(m-M)0 = ");
    return at == std::string::npos ? -100.0 : std::stod(out.substr(at + 9));
}

class AnswerKey : public DataScratch {};

// Every star's U, B and V as the panel would show them after a reading centred on
// it, the sky measured first in each filter and no noise.
TEST_F(AnswerKey, MagnitudesAreThoseOfNoiseFreeReadings) {
    PhotOpts opts{};
    SetDefaultOptions(opts);
    for (const char* file : {"N2632.DAT", "N752.DAT", "MEL20.DAT"}) {
        SCOPED_TRACE(file);
        KeyRun run = RunKey(std::string(file));
        ASSERT_EQ(run.code, 0) << run.err;
        StarCatalog stars;
        stars.Load(file);
        std::map<std::string, const StarRecord*> byId;
        for (const StarRecord& s : stars) byId[s.Id] = &s;

        Photometer p;
        p.NoiseFree = true;
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.front(), "id,ra_hours,dec_degrees,U,B,V,member");
        size_t rows = 0;
        for (size_t i = 1; i < lines.size() && lines[i][0] != '#'; ++i, ++rows) {
            std::vector<std::string> f = Split(lines[i]);
            ASSERT_EQ(f.size(), 7u) << lines[i];
            const StarRecord& star = *byId.at(f[0]);
            EXPECT_EQ(f[6], star.Comment == "member" ? "yes" : "no");
            for (Filter filter : {FilterU, FilterB, FilterV}) {
                p.Filter = filter;
                if (p.SkyMean[filter] == 0.0L) {
                    p.PlaceStar(nullptr, 0.0L);
                    p.StartReading(opts);
                    while (p.Tick() != TickReadingDone) {
                    }
                }
                p.StartReading(star.RA, star.Dec, &stars, opts);
                while (p.Tick() != TickReadingDone) {
                }
                ASSERT_TRUE(p.MagnitudeValid);
                EXPECT_EQ(f[3 + filter], FormatFixed(p.Magnitude, 3)) << star.Id << " filter " << int(filter);
            }
            // And so, to the shown decimals, the catalogue's own values.
            EXPECT_NEAR(std::stod(f[5]), static_cast<double>(star.V), 0.0015);
            EXPECT_NEAR(std::stod(f[4]), static_cast<double>(star.V + star.BminusV), 0.0015);
            EXPECT_NEAR(std::stod(f[3]), static_cast<double>(star.V + star.BminusV + star.UminusB), 0.0015);
        }
        EXPECT_EQ(rows, stars.Size());
    }
}

TEST_F(AnswerKey, TheFitGivesTheListedDistanceOfTheUnevolvedClusters) {
    struct Case {
        const char* file;
        Real excess;
        double listed;
    } cases[] = {{"N2632.DAT", 0.010L, 6.30}, {"MEL20.DAT", 0.090L, 6.21}};
    for (const auto& c : cases) {
        KeyRun run = RunKey(std::string(c.file), c.excess);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NEAR(FittedModulus(run.out), c.listed, 0.3) << run.out.substr(run.out.find("# field"));
        EXPECT_NE(run.out.find("over the unevolved part: members with (B-V)0 from 0.30"), std::string::npos);
        EXPECT_NE(run.out.find("# distance: "), std::string::npos);
    }
}

TEST_F(AnswerKey, AFieldOfTheListIsFoundInAnyLetterCase) {
    KeyRun run = RunKey(std::string("mel20.dat"), 0.09L);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("# field: Melotte 20 (MEL20.DAT), 179 stars"), std::string::npos);
}

TEST_F(AnswerKey, WithoutAFieldTheStartFieldIsTaken) {
    KeyRun run = RunKey(std::nullopt, 0.01L);
    ASSERT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("# field: NGC 2632 (N2632.DAT), 140 stars, 54 members"), std::string::npos);
    EXPECT_NE(run.out.find("E(B-V) = 0.010, A_V = 3.1 E(B-V) = 0.031"), std::string::npos);
}

TEST_F(AnswerKey, AMissingOrUnreadableFieldEndsWithCodeTwo) {
    for (std::string field : {"NOPE.DAT", "../N2632.DAT", "."}) {
        KeyRun run = RunKey(field);
        EXPECT_EQ(run.code, AnswerKeyFieldError) << field;
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("photometry: "), std::string::npos);
    }
    EXPECT_EQ(RunKey(std::string("NOPE.DAT")).err, "photometry: cannot read the star field NOPE.DAT (IOResult = 2)\n");
    std::filesystem::remove("PhoFiles.dat");
    KeyRun noList = RunKey(std::nullopt);
    EXPECT_EQ(noList.code, AnswerKeyFieldError);
    EXPECT_NE(noList.err.find("no start field"), std::string::npos);
}

// A path names the folder the field would be looked for in; with no directory in
// the options that is the working folder, given by its path.
TEST_F(AnswerKey, APathIsRefusedNamingTheFolderOfTheFields) {
    AnswerKeyRequest request;
    request.Field = "sub/N752.DAT";
    PhotOpts opts{};
    SetDefaultOptions(opts);
    SetField(opts.Directory, "");
    std::ostringstream out, err;
    EXPECT_EQ(RunAnswerKey(opts, request, out, err), AnswerKeyFieldError);
    EXPECT_EQ(err.str(), "photometry: --answer-key takes the name of a star field file of the directory \"" +
                             std::filesystem::current_path().string() + "\", not a path: \"sub/N752.DAT\"\n");
    EXPECT_TRUE(out.str().empty());
}

// A file that gives no star with an id (binary junk, another kind of text, nothing
// at all) is refused; one good star line among junk still makes a field.
TEST_F(AnswerKey, AFileOfNoStarLinesIsNoStarField) {
    std::string junk;
    for (int i = 0; i < 600; ++i) junk += static_cast<char>((i * 37 + 11) % 256 == '\'' ? 0 : (i * 37 + 11) % 256);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"JUNK.DAT", junk}, {"TEXT.DAT", "just some notes\n1.0 2.0 3.0\n"}, {"EMPTY.DAT", ""}};
    for (const auto& [name, bytes] : refused) {
        WriteAll(name, bytes);
        KeyRun run = RunKey(name);
        EXPECT_EQ(run.code, AnswerKeyFieldError) << name;
        EXPECT_TRUE(run.out.empty()) << name;
        EXPECT_EQ(run.err, "photometry: " + name + " is not a star field: no line of it gives a star with an id\n");
    }
    WriteAll("MIXED.DAT", junk + "\n'S1' 1.0 10.0 9.0 0.5 0.0 0.0 0.0 0 0 0 0 0 'field star'\n");
    KeyRun mixed = RunKey(std::string("MIXED.DAT"));
    EXPECT_EQ(mixed.code, 0) << mixed.err;
    EXPECT_NE(mixed.out.find("\nS1,1.000000,10.00000,9.500,9.500,9.000,no\n"), std::string::npos);
}

// A magnitude or position that rounds to zero is written without a minus sign.
TEST_F(AnswerKey, NoNegativeZeroIsWritten) {
    WriteAll("ZERO.DAT", "'Z1' 1.0 -0.000001 -0.0002 0.0002 0.0 0.0 0.0 0 0 0 0 0 'field star'\n"
                         "'Z2' 1.0 -0.5 -0.25 0.0 0.0 0.0 0.0 0 0 0 0 0 'field star'\n");
    KeyRun run = RunKey(std::string("ZERO.DAT"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find("-0.000"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Z1,1.000000,0.00000,0.000,0.000,0.000,no"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Z2,1.000000,-0.50000,-0.250,-0.250,-0.250,no"), std::string::npos) << run.out;
}

TEST_F(AnswerKey, NoMembersOrNoTableStillGiveTheCsv) {
    WriteAll("FIELD.DAT", "'S1' 1.0 10.0 9.0 0.5 0.0 0.0 0.0 0 0 0 0 0 'field star'\n"
                          "'S,2' 1.1 10.1 8.0 0.4 0.0 0.0 0.0 0 0 0 0 0 'field star'\n");
    KeyRun none = RunKey(std::string("FIELD.DAT"));
    EXPECT_EQ(none.code, 0);
    std::vector<std::string> lines = Lines(none.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "S1,1.000000,10.00000,9.500,9.500,9.000,no");
    EXPECT_EQ(lines[2], "\"S,2\",1.100000,10.10000,8.400,8.400,8.000,no");
    EXPECT_EQ(lines.back(), "# nothing fitted: the field has no members");

    std::filesystem::remove("zams.dat");
    KeyRun noTable = RunKey(std::string("N752.DAT"), 0.035L);
    EXPECT_EQ(noTable.code, 0);
    EXPECT_EQ(Lines(noTable.out).back(), "# nothing fitted: The ZAMS table zams.dat cannot be opened (IOResult = 2).");
}

TEST(AnswerKeyCommandLine, OptionsAndTheirErrors) {
    CommandLine start = ParseCommandLine({"--answer-key"});
    EXPECT_TRUE(start.answerKey);
    EXPECT_EQ(start.answerKeyField, "");
    CommandLine field = ParseCommandLine({"--answer-key", "N752.DAT", "--excess", "0.035"});
    EXPECT_TRUE(field.error.empty()) << field.error;
    EXPECT_EQ(field.answerKeyField, "N752.DAT");
    EXPECT_EQ(field.excess, 0.035L);
    EXPECT_EQ(ParseCommandLine({"--excess=0.09", "--answer-key"}).excess, 0.09L);
    EXPECT_EQ(ParseCommandLine({"--excess", "0.1"}).error, "--excess goes with --answer-key");
    for (const char* bad : {"x", "-0.1", "3", "nan", "0.1x", ""})
        EXPECT_EQ(ParseCommandLine({"--answer-key", "--excess", bad}).error,
                  std::string("--excess needs a colour excess E(B-V) from 0 to 2, not \"") + bad + "\"")
            << bad;
    const std::string help = HelpText("photometry");
    EXPECT_NE(help.find("--answer-key [FIELD]"), std::string::npos);
    EXPECT_NE(help.find("--excess X"), std::string::npos);
}

}  // namespace
}  // namespace zelt
