// Saving whole or not at all: the old file survives every failure, no temporary file
// is left behind, and the reason is the system's.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "core/whole_file.h"
#include "support/scratch_folder.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::MakeScratchFolder("zelt-whole");
    }
    void TearDown() override { test_support::RemoveScratchFolder(dir_); }
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    fs::path dir_;
};

TEST_F(WholeFile, ReplacesTheOldFile) {
    fs::path path = dir_ / "a.csv";
    std::ofstream(path) << "old";
    ASSERT_TRUE(WriteWholeFile(path.string(), "new,text\r\n").Ok());
    EXPECT_EQ(ReadAll(path), "new,text\r\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(WholeFile, FailuresNameTheReasonAndLeaveNothing) {
    WholeFileResult missing = WriteWholeFile((dir_ / "no/such/a.csv").string(), "x");
    EXPECT_EQ(missing.Error, ENOENT);
    EXPECT_EQ(missing.Reason(), std::strerror(ENOENT));  // the system's words, in its language
    EXPECT_EQ(WriteWholeFile(dir_.string(), "x").Error, EISDIR);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(WholeFile, AFullDiskKeepsTheOldFile) {
    fs::path path = dir_ / "a.csv";
    std::ofstream(path) << "old";
    // A file size limit stands in for a full disk: the write fails part way.
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WholeFileResult result = WriteWholeFile(path.string(), std::string(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(result.Error, EFBIG);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(WholeFile, AReadOnlyFolderIsRefused) {
    fs::path folder = dir_;
    if (geteuid() == 0) folder = "/sys";  // root writes anywhere but in the kernel's folders
    else fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    WholeFileResult result = WriteWholeFile((folder / "a.csv").string(), "x");
    EXPECT_EQ(result.Error, EACCES);
    EXPECT_EQ(result.Reason(), std::strerror(EACCES));
    EXPECT_FALSE(PathExists((folder / "a.csv").string()));
}

}  // namespace
}  // namespace zelt
