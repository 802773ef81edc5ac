#include "shell/user_cache.h"

namespace zelt {

namespace fs = std::filesystem;

fs::path UserCachePath(const char* xdgCacheHome, const char* home, std::string_view name) {
    fs::path base;
    if (xdgCacheHome && *xdgCacheHome && fs::path(xdgCacheHome).is_absolute()) base = xdgCacheHome;
    else if (home && *home && fs::path(home).is_absolute()) base = fs::path(home) / ".cache";
    else return {};
    return base / "photometry" / name;
}

}  // namespace zelt
