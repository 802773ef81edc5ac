// The menu bar's picture file: what is written comes back whole, with its key; a file
// that is damaged, cut short, of another key or not a regular file gives no picture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/qt/menu_bar_picture.h"
#include "support/scratch_folder.h"

namespace plat::detail {
namespace {

namespace fs = std::filesystem;
using zelt::test_support::ReadAll;
using zelt::test_support::WriteAll;

MenuBarPicture Sample() {
    MenuBarPicture p;
    p.key = "Qt 6\nfont Sans,9\nzoom 2\n";
    p.width = 5;
    p.height = 3;
    p.heightAtOne = 2;
    for (int i = 0; i < 15; ++i) p.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
    return p;
}

class MenuBarPictureFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = zelt::test_support::MakeScratchFolder("menu-bar-picture"); }
    void TearDown() override { zelt::test_support::RemoveScratchFolder(dir_); }
    fs::path dir_;
};

TEST_F(MenuBarPictureFile, WhatIsWrittenComesBackForItsKeyOnly) {
    const fs::path file = dir_ / "cache" / "photometry" / "menu-bar.picture";  // folders made as needed
    const MenuBarPicture written = Sample();
    ASSERT_TRUE(WriteMenuBarPicture(file, written));
    const auto read = ReadMenuBarPicture(file, written.key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key, written.key);
    EXPECT_EQ(read->width, 5);
    EXPECT_EQ(read->height, 3);
    EXPECT_EQ(read->heightAtOne, 2);
    EXPECT_EQ(read->pixels, written.pixels);
    EXPECT_FALSE(ReadMenuBarPicture(file, "Qt 6\nfont Sans,9\nzoom 1\n"));  // the look changed
    EXPECT_FALSE(ReadMenuBarPicture(dir_ / "none", written.key));
    EXPECT_FALSE(ReadMenuBarPicture({}, written.key));
    // A new picture replaces the old one whole, leaving no other file behind.
    MenuBarPicture next = Sample();
    next.pixels[7] = 0xFFFFFFFFu;
    ASSERT_TRUE(WriteMenuBarPicture(file, next));
    EXPECT_EQ(ReadMenuBarPicture(file, next.key)->pixels, next.pixels);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(MenuBarPictureFile, DamagedOrForeignBytesGiveNoPicture) {
    const std::string good = EncodeMenuBarPicture(Sample());
    ASSERT_TRUE(DecodeMenuBarPicture(good));
    auto with = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    const std::size_t size = 8 + 4 + Sample().key.size();  // where the width begins
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another format", with(4, '\x02')},
        {"not the magic", with(0, 'X')},
        {"cut in the key", good.substr(0, 14)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"key longer than the file", with(8, '\x7F')},
        {"no width", with(size, '\0')},
        {"too wide", with(size + 3, '\x7F')},
        {"no height", with(size + 4, '\0')},
        {"height at one above the height", with(size + 8, '\x09')},
        {"height at one of zero", with(size + 8, '\0')},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeMenuBarPicture(c.bytes)) << c.what;
    // A picture that cannot be whole is never written.
    MenuBarPicture bad = Sample();
    bad.pixels.pop_back();
    EXPECT_EQ(EncodeMenuBarPicture(bad), "");
    EXPECT_FALSE(WriteMenuBarPicture(dir_ / "bad.picture", bad));
    EXPECT_FALSE(fs::exists(dir_ / "bad.picture"));
}

TEST_F(MenuBarPictureFile, OnlyARegularFileIsRead) {
    const MenuBarPicture p = Sample();
    const fs::path real = dir_ / "real.picture";
    WriteAll(real, EncodeMenuBarPicture(p));
    fs::create_symlink(real, dir_ / "link.picture");
    EXPECT_FALSE(ReadMenuBarPicture(dir_ / "link.picture", p.key));  // never through a link
    fs::create_directory(dir_ / "folder.picture");
    EXPECT_FALSE(ReadMenuBarPicture(dir_ / "folder.picture", p.key));
    ASSERT_EQ(mkfifo((dir_ / "fifo.picture").c_str(), 0600), 0);
    EXPECT_FALSE(ReadMenuBarPicture(dir_ / "fifo.picture", p.key));  // and no wait on a pipe
    EXPECT_TRUE(ReadMenuBarPicture(real, p.key));
    EXPECT_EQ(ReadAll(real), EncodeMenuBarPicture(p));
}

}  // namespace
}  // namespace plat::detail
