// One line reader for every text file: the star files and the help texts differ only
// in Ctrl+Z; files and memory give the same lines, and a limit cuts either off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/line_reader.h"

namespace zelt {
namespace {

using Lines = std::vector<std::string>;

Lines AllLines(ByteSource& source, LineRules rules) {
    LineReader reader(source, rules);
    Lines out;
    std::string line;
    while (reader.Next(line)) out.push_back(line);
    EXPECT_FALSE(reader.Next(line));  // an ended text stays ended
    return out;
}

Lines AllLines(const std::string& bytes, LineRules rules, std::uint64_t limit = ByteSource::NoLimit) {
    ByteSource source(bytes, limit);
    return AllLines(source, rules);
}

TEST(LineReader, StarFilesAndHelpTextsDifferOnlyInCtrlZ) {
    const std::string cut(LineLengthLimit, 'x');
    const std::string longLine(LineLengthLimit + 40, 'x');
    struct Case {
        std::string bytes;
        Lines dataLines;
        Lines textLines;
    } cases[] = {
        {"", {}, {}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"a\n", {"a"}, {"a"}},
        {"\r\n\r\n", {"", ""}, {"", ""}},
        {"a\x1a" "b\nc", {"a\x1a" "b", "c"}, {"a"}},
        {"\x1a", {"\x1a"}, {}},
        {"a\r\x1a\r\nb", {"a", "\x1a", "b"}, {"a"}},
        {longLine + "\x1a" "z\nnext", {cut, "next"}, {cut}},
        {longLine + "\r\n" + longLine, {cut, cut}, {cut, cut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 12)));
        EXPECT_EQ(AllLines(c.bytes, DataFileLines), c.dataLines);
        EXPECT_EQ(AllLines(c.bytes, TextFileLines), c.textLines);
    }
}

TEST(LineReader, ALimitCutsTheBytesOff) {
    const std::string bytes = "one\r\ntwo\r\nthree";
    EXPECT_EQ(AllLines(bytes, DataFileLines, 0), Lines{});
    EXPECT_EQ(AllLines(bytes, DataFileLines, 4), (Lines{"one"}));  // the CR is the last byte
    EXPECT_EQ(AllLines(bytes, DataFileLines, 7), (Lines{"one", "tw"}));
    EXPECT_EQ(AllLines(bytes, TextFileLines, 100), (Lines{"one", "two", "three"}));
}

TEST(LineReader, AFileGivesTheSameLinesAsItsBytesInMemory) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zelt-lines-" + std::to_string(getpid()) + ".txt");
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    std::ofstream(path, std::ios::binary) << bytes;

    DosReader file;
    ASSERT_EQ(file.Open(path.string()), DosOk);
    ByteSource whole(file);
    EXPECT_EQ(AllLines(whole, DataFileLines), AllLines(bytes, DataFileLines));
    EXPECT_EQ(whole.Error(), 0);

    ASSERT_TRUE(file.Rewind());
    ByteSource cut(file, 20000);
    EXPECT_EQ(AllLines(cut, TextFileLines), AllLines(bytes, TextFileLines, 20000));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zelt
