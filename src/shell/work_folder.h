#pragma once
// Which folder the program works in: the options file, the star fields, the help
// texts and the pictures are all found there. A folder that already holds the
// exercise (a classroom's shared folder, a source checkout) is used as it is;
// otherwise a per-user folder, filled once from the installed demo data.
#include <filesystem>
#include <string>

#include "shell/phot_opts.h"  // OptionsFileName

namespace zelt {

inline constexpr const char* StarFieldListName = "PhoFiles.dat";

// The folder holds the options file or the star field list.
bool HoldsExerciseData(const std::filesystem::path& folder);

struct WorkFolderPlan {
    std::filesystem::path folder;
    std::filesystem::path fillFrom;  // not empty: copy the demo data from here first
    std::string error;               // not empty: no usable folder; the program ends
};

// dirOption: the --dir value ("" when not given); xdgDataHome and home: the values
// of those variables (null when unset); installedData: the installed demo data
// ("" when none was found).
WorkFolderPlan ChooseWorkFolder(const std::string& dirOption, const std::filesystem::path& current,
                                const char* xdgDataHome, const char* home,
                                const std::filesystem::path& installedData);

// Copies every file of `from` (with its sub-folders) that `to` lacks, each one whole
// or not at all; never replaces a file that is there. Makes `to` if needed. The star
// field list comes last, so that a copy cut short is completed at the next start.
// Returns "" or what went wrong.
std::string FillFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The installed demo data: share/photometry beside the program's bin/ folder, else
// the folder the build was configured to install to; "" when neither holds it.
std::filesystem::path FindInstalledData(const std::filesystem::path& executable,
                                        const std::filesystem::path& configuredDataDir);

}  // namespace zelt
