#pragma once
// Saving a file whole or not at all: the bytes go to a temporary file in the same
// folder, are forced to the disk, and only then take the file's name. A failure at
// any step leaves the old file (or none) as it was and removes the temporary file.
#include <string>
#include <string_view>

namespace zelt {

struct WholeFileResult {
    int Error = 0;  // errno of the failing step; 0 when saved
    bool Ok() const { return Error == 0; }
    // "No such file or directory", "Permission denied", "No space left on device", ...
    std::string Reason() const;
};

WholeFileResult WriteWholeFile(const std::string& path, std::string_view bytes);

// Whether something (a file, a folder, anything) already has this name.
bool PathExists(const std::string& path);

}  // namespace zelt
