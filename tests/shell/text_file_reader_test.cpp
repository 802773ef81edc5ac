// The line reader of help and reminder texts: line ends, Ctrl+Z, long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/text_file_reader.h"

namespace zelt {
namespace {

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class TextLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLines, ReadAsTheProgramShowsThem) {
    EXPECT_EQ(ReadTextLines(GetParam().bytes, 1000), GetParam().lines);
}

const std::string Long300(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(
        LineCase{"Empty", "", {}},
        LineCase{"NoLineEnd", "abc", {"abc"}},
        LineCase{"FinalCrLfAddsNoLine", "abc\r\n", {"abc"}},
        LineCase{"CrLfLines", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        LineCase{"EmptyLinesKept", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        LineCase{"LoneCrEndsALine", "a\rb", {"a", "b"}},
        LineCase{"LoneLfEndsALine", "a\nb\n", {"a", "b"}},
        LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        LineCase{"LfCr", "a\n\rb", {"a", "", "b"}},
        LineCase{"CtrlZEndsTheText", "abc\x1a" "def\r\nghi", {"abc"}},
        LineCase{"CtrlZAtTheStart", "\x1a" "abc", {}},
        LineCase{"CtrlZAfterALine", "abc\r\n\x1a\r\nmore", {"abc"}},
        LineCase{"LongLineCutAt255", Long300 + "\r\nnext", {std::string(255, 'x'), "next"}},
        LineCase{"CtrlZInTheSkippedRest", Long300 + "\x1a" "after", {std::string(255, 'x')}},
        LineCase{"OtherBytesKept", std::string("a\0b\tc\xff", 6), {std::string("a\0b\tc\xff", 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLineReader, StopsAtTheLimitOfItsSource) {
    std::string bytes = "first\r\nsecond\r\nthird\r\n";
    ByteSource cut(bytes, 10);  // "first\r\nsec"
    LineReader reader(cut, TextFileLines);
    std::string line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "sec");
    EXPECT_FALSE(reader.Next(line));
    EXPECT_FALSE(reader.Next(line));  // stays ended
}

TEST(TextLineReader, AMillionBytesWithoutALineEndGiveOneCutLine) {
    std::string bytes(1 << 20, 'q');
    Lines lines = ReadTextLines(bytes, 10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), LineLengthLimit);
}

}  // namespace
}  // namespace zelt
