#pragma once
// The program's files in the user's cache folder: what can be made again whenever it
// is missing ($XDG_CACHE_HOME, else ~/.cache; a relative one counts as not given).
#include <filesystem>
#include <string_view>

namespace zelt {

// "<cache>/photometry/<name>", or empty when neither folder is known.
std::filesystem::path UserCachePath(const char* xdgCacheHome, const char* home, std::string_view name);

// The main window's menu bar as a picture, shown at the next start before the bar is made.
inline constexpr std::string_view MenuBarPictureName = "menu-bar.picture";

}  // namespace zelt
