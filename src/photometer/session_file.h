#pragma once
// The session file: the readings of a run, one line each, appended as they complete,
// so that they survive a crash of the program. One codec writes and reads it; every
// field of a reading reads back exactly (reals in their shortest exact decimal form,
// '.' whatever the locale). Layout, one line each, fields apart by tabs:
//   ZELT session 1  names (4)  table  checksum
//   R  the reading's fields  checksum            (any number of these)
//   END                                          (written at a clean end only)
// Texts are written with %XX for '%', tabs, line ends and other control bytes; the
// checksum (8 hex digits) covers the line before it, so garbage is never a reading.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "photometer/observing_session.h"
#include "photometer/reading.h"

namespace zelt {

inline constexpr const char* SessionFileName = "PHOTSESS.LOG";
// What a damaged session file is renamed to (a number follows when taken).
inline constexpr const char* DamagedSuffix = ".damaged";
// Where the readings of an unclean end go when the student does not want them back.
inline constexpr const char* DeclinedSuffix = ".old";
// A longer file is not a session file of this program.
inline constexpr std::uint64_t MaxSessionFileBytes = 16u << 20;
inline constexpr std::size_t MaxSessionReadings = 100000;

// Several copies of the program may observe in one shared folder: each run holds an
// advisory lock on its own session file for as long as it runs, and a copy that finds
// PHOTSESS.LOG in use journals to PHOTSESS-2.LOG, PHOTSESS-3.LOG, ... instead.
inline constexpr int MaxSessionSlots = 64;
// The session file of the given slot (1 is the path itself).
std::string SessionSlotPath(const std::string& path, int slot);

// An advisory lock (flock) on a session file: held, the file belongs to a running copy
// of the program and no other copy reads it as left behind, renames or replaces it.
class SessionFileLock {
public:
    SessionFileLock() = default;
    ~SessionFileLock() { Release(); }
    SessionFileLock(SessionFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    SessionFileLock& operator=(SessionFileLock&& other) noexcept;
    SessionFileLock(const SessionFileLock&) = delete;
    SessionFileLock& operator=(const SessionFileLock&) = delete;

    // Locks the file at path, making an empty one when there is none. 0 when held,
    // EWOULDBLOCK when another run holds it, else the errno (EISDIR for a folder).
    int Take(const std::string& path);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string EncodeSessionHeader(const std::array<std::string, 4>& names, const std::string& table);
std::string EncodeReading(const Reading& reading);  // one line, without its line end
// False for anything but a whole, well-formed reading line.
bool DecodeReading(std::string_view line, Reading& reading);

struct SessionFileContents {
    std::array<std::string, 4> StudentNames;
    std::string TableNumber;
    std::vector<Reading> Readings;  // the good ones, up to the first damage
    bool CleanEnd = false;
    bool Damaged = false;
    std::string Problem;  // what is wrong, e.g. "line 3 is cut short"
};

// Reads a session file held in memory; never fails, reports damage in the result.
SessionFileContents ParseSessionFile(std::string_view bytes);

// The file as found on disk.
struct SessionFileFound {
    bool Exists = false;
    int Error = 0;  // errno when it exists but could not be read
    SessionFileContents Contents;
};
SessionFileFound LoadSessionFile(const std::string& path);

// Renames the file to path + suffix (then + "-2", "-3", ...); the new name, or ""
// when it could not be renamed.
std::string SetAsideSessionFile(const std::string& path, const std::string& suffix);

// Appends readings to the session file as they complete; each line is flushed and
// forced to the disk before Append returns. The file stays locked while it is open.
class SessionFileWriter {
public:
    SessionFileWriter() = default;
    ~SessionFileWriter();
    SessionFileWriter(const SessionFileWriter&) = delete;
    SessionFileWriter& operator=(const SessionFileWriter&) = delete;

    // Writes the file whole (header and the readings given) in place of what the path
    // held, locked before it takes the name, then keeps it open to append. 0 or the
    // errno of the failing step.
    int Begin(const std::string& path, const std::array<std::string, 4>& names,
              const std::string& table, const std::vector<Reading>& readings);
    int Append(const Reading& reading);
    // Marks the file as ended cleanly and closes it.
    int MarkCleanEnd();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    int WriteLine(const std::string& line);
    int fd_ = -1;
    std::string path_;
};

}  // namespace zelt
