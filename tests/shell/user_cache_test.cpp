// Where the program keeps what it can make again: the user's cache folder.
#include <gtest/gtest.h>

#include "shell/user_cache.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

TEST(UserCache, PathFollowsXdgCacheHomeThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/cache", "/home/ann", "/cache/photometry/menu-bar.picture"},
        {nullptr, "/home/ann", "/home/ann/.cache/photometry/menu-bar.picture"},
        {"", "/home/ann", "/home/ann/.cache/photometry/menu-bar.picture"},
        {"relative", "/home/ann", "/home/ann/.cache/photometry/menu-bar.picture"},
        {"relative", "also/relative", fs::path()},
        {nullptr, nullptr, fs::path()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserCachePath(c.xdg, c.home, MenuBarPictureName), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace zelt
