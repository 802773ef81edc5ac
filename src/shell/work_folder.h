#pragma once
// Which folder the program works in: the options file, the star fields, the help
// texts and the pictures are all found there. A folder that already holds the
// exercise (a classroom's shared folder, a source checkout) is used as it is;
// otherwise a per-user folder, filled once from the installed demo data.
#include <filesystem>
#include <string>
#include <vector>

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

// Where a build tree keeps the program and its demo data (empty: none known).
struct BuildTreeData {
    std::filesystem::path programFolder;     // the folder the build writes the program to
    std::vector<std::filesystem::path> data;  // folders of demo data, tried in order
};

// The demo data: when the program runs from its build tree (its real folder is the
// build's program folder), the first of the build tree's data folders that holds it;
// else share/photometry beside the program's bin/ folder, else the folder the build
// was configured to install to; "" when none holds it. An installed program never
// takes the build tree's data.
std::filesystem::path FindInstalledData(const std::filesystem::path& executable,
                                        const std::filesystem::path& configuredDataDir,
                                        const BuildTreeData& buildTree = {});

}  // namespace zelt
