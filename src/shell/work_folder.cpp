#include "shell/work_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zelt {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string Describe(const fs::path& p, const std::error_code& ec) { return p.string() + ": " + ec.message(); }

// Writes `from` to a temporary file beside `to`, flushed to disk, then links it in
// under the final name, which fails rather than replaces when `to` appeared meanwhile.
std::string CopyOneFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".part");
    fs::remove(temp, ec);
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) return Describe(to, ec);
    const int fd = ::open(temp.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        fs::remove(temp, ec);
        return to.string() + ": " + std::strerror(syncError);
    }
    std::error_code linkError;
    fs::create_hard_link(temp, to, linkError);
    fs::remove(temp, ec);
    if (linkError && linkError != std::errc::file_exists) return Describe(to, linkError);
    return "";
}

}  // namespace

bool HoldsExerciseData(const fs::path& folder) {
    return IsFile(folder / OptionsFileName) || IsFile(folder / StarFieldListName);
}

WorkFolderPlan ChooseWorkFolder(const std::string& dirOption, const fs::path& current, const char* xdgDataHome,
                                const char* home, const fs::path& installedData) {
    WorkFolderPlan plan;
    if (!dirOption.empty()) {
        plan.folder = dirOption;
        if (!IsFolder(plan.folder)) plan.error = "no folder " + dirOption;
        return plan;
    }
    if (HoldsExerciseData(current)) {
        plan.folder = current;
        return plan;
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    fs::path base;
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) base = xdgDataHome;
    else if (home && *home && fs::path(home).is_absolute()) base = fs::path(home) / ".local" / "share";
    if (base.empty()) {
        plan.error = "neither XDG_DATA_HOME nor HOME gives a folder to work in; use --dir DIR";
        return plan;
    }
    plan.folder = base / "photometry";
    if (!HoldsExerciseData(plan.folder) && !installedData.empty()) plan.fillFrom = installedData;
    return plan;
}

std::string FillFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec || !IsFolder(to)) return Describe(to, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), from, ec));
    }
    if (ec) return Describe(from, ec);
    std::sort(files.begin(), files.end());
    std::stable_partition(files.begin(), files.end(),
                          [](const fs::path& p) { return p != fs::path(StarFieldListName); });
    for (const auto& relative : files) {
        const fs::path target = to / relative;
        if (fs::exists(fs::symlink_status(target, ec))) continue;  // the user's own file stays
        fs::create_directories(target.parent_path(), ec);
        if (ec) return Describe(target.parent_path(), ec);
        if (std::string error = CopyOneFile(from / relative, target); !error.empty()) return error;
    }
    return "";
}

fs::path FindInstalledData(const fs::path& executable, const fs::path& configuredDataDir) {
    std::error_code ec;
    const fs::path real = fs::canonical(executable, ec);
    if (!ec) {
        const fs::path beside = real.parent_path().parent_path() / "share" / "photometry";
        if (IsFile(beside / StarFieldListName)) return beside;
    }
    if (!configuredDataDir.empty() && IsFile(configuredDataDir / StarFieldListName)) return configuredDataDir;
    return {};
}

}  // namespace zelt
