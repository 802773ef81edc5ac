#include "shell/zoom_setting.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zelt {

namespace fs = std::filesystem;

fs::path ZoomSettingPath(const char* xdgConfigHome, const char* home) {
    fs::path base;
    if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute()) base = xdgConfigHome;
    else if (home && *home && fs::path(home).is_absolute()) base = fs::path(home) / ".config";
    else return {};
    return base / "photometry" / "zoom.conf";
}

int ParseZoomSetting(std::string_view text) {
    if (text.size() < 6 || text.substr(0, 5) != "zoom=") return 0;
    const char digit = text[5];
    const std::string_view rest = text.substr(6);
    if (digit < '1' || digit > '3' || !(rest.empty() || rest == "\n")) return 0;
    return digit - '0';
}

int LoadZoomSetting(const fs::path& file) {
    if (file.empty()) return 0;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return 0;
    char buf[32] = {};
    const size_t n = std::fread(buf, 1, sizeof buf, in);
    std::fclose(in);
    return ParseZoomSetting(std::string_view(buf, n));
}

bool SaveZoomSetting(const fs::path& file, int factor) {
    if (file.empty() || factor < 1 || factor > 3) return false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.parent_path() / (file.filename().string() + ".new");
    const std::string text = "zoom=" + std::to_string(factor) + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), file.c_str()) != 0) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace zelt
