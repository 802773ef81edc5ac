#include "shell/save_folder.h"

#include <string_view>
#include <system_error>

#include "core/csv_text.h"

namespace zelt {

namespace fs = std::filesystem;

namespace {

fs::path& Folder() {
    static fs::path folder;
    return folder;
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A user-dirs.dirs is a few lines; a larger file is not one.
constexpr std::size_t UserDirsLimit = 1 << 20;

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path in quotes.
fs::path DocumentsEntry(const fs::path& file, const fs::path& home) {
    std::string text, reason;
    fs::path found;
    if (!ReadTextFile(file.string(), UserDirsLimit, text, reason)) return found;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) found = home / fs::path(value.substr(5)).relative_path();
        else if (!value.empty() && value.front() == '/') found = value;
    }
    return found;
}

}  // namespace

fs::path FindDocumentsFolder(const char* home, const char* xdgConfigHome) {
    if (!home || !*home || !fs::path(home).is_absolute()) return {};
    const fs::path homeFolder = home;
    fs::path config = xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute()
                          ? fs::path(xdgConfigHome)
                          : homeFolder / ".config";
    fs::path documents = DocumentsEntry(config / "user-dirs.dirs", homeFolder);
    // An entry naming the home folder itself means "none", as the desktop reads it.
    const auto same = [](const fs::path& a, const fs::path& b) { return (a / "").lexically_normal() == (b / "").lexically_normal(); };
    if (!documents.empty() && !same(documents, homeFolder) && IsFolder(documents)) return documents.lexically_normal();
    return homeFolder;
}

void SetSaveFolder(const fs::path& folder) { Folder() = folder; }

const fs::path& SaveFolder() { return Folder(); }

std::string OfferedFileName(const std::string& name, const char* home) {
    if (Folder().empty() || name.find('/') != std::string::npos) return name;
    const fs::path full = Folder() / name;
    if (home && *home) {
        const fs::path relative = full.lexically_relative(fs::path(home));
        if (!relative.empty() && *relative.begin() != "..") return "~/" + relative.string();
    }
    return full.string();
}

std::string ExpandHome(const std::string& name, const char* home) {
    if (!home || !*home || name.empty() || name[0] != '~') return name;
    if (name == "~") return home;
    if (name[1] != '/') return name;  // "~other/..." names another user's home: left as typed
    std::string folder = home;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + name.substr(1);
}

}  // namespace zelt
