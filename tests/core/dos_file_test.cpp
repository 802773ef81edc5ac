#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/dos_file.h"

namespace zelt {
namespace {

class DosFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zelt-dos-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(DosFileTest, OpenGivesTheDosCodes) {
    std::ofstream(Path("here.txt")) << "abc";
    mkfifo(Path("pipe").c_str(), 0600);
    std::filesystem::create_directories(dir_ / "folder");
    struct Case { std::string path; int code; } cases[] = {
        {Path("here.txt"), DosOk},
        {Path("missing.txt"), DosFileNotFound},
        {Path("nowhere/missing.txt"), DosPathNotFound},
        {Path("folder"), DosAccessDenied},
        {Path("pipe"), DosAccessDenied},  // a named pipe must not block the open
        {"", DosFileNotFound},
    };
    for (const auto& c : cases) {
        DosReader r;
        EXPECT_EQ(r.Open(c.path), c.code) << c.path;
        EXPECT_EQ(r.IsOpen(), c.code == DosOk) << c.path;
    }
}

TEST_F(DosFileTest, BackslashesSeparateFoldersAndReadsRewind) {
    std::filesystem::create_directories(dir_ / "sub");
    std::ofstream(Path("sub/f.txt")) << "xyz";
    DosReader r;
    ASSERT_EQ(r.Open(dir_.string() + "\\sub\\f.txt"), DosOk);
    EXPECT_EQ(r.Get(), 'x');
    char rest[8] = {};
    EXPECT_EQ(r.Read(rest, sizeof rest), 2u);
    EXPECT_EQ(r.Get(), -1);
    ASSERT_TRUE(r.Rewind());
    EXPECT_EQ(r.Get(), 'x');
}

TEST_F(DosFileTest, WritesReportAFullDiskAndAMissingFolder) {
    const char data[] = "options";
    EXPECT_EQ(DosWriteNew(Path("new.ini"), data, sizeof data), DosOk);
    EXPECT_EQ(std::filesystem::file_size(Path("new.ini")), sizeof data);
    EXPECT_EQ(DosWriteNew(Path("nowhere/new.ini"), data, sizeof data), DosPathNotFound);
    std::string big(1 << 16, 'x');
    EXPECT_EQ(DosWriteNew("/dev/full", big.data(), big.size()), DosWriteError);
}

}  // namespace
}  // namespace zelt
