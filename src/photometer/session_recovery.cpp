#include "photometer/session_recovery.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/whole_file.h"

#include "platform/message_box.h"

namespace zelt {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// " of Ann Smith and Bob Jones at table 7": whose readings are offered back.
std::string WhoseRun(const SessionFileContents& old) {
    std::vector<std::string> names;
    for (const auto& name : old.StudentNames)
        if (!name.empty()) names.push_back(name);
    std::string who;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) who += i + 1 == names.size() ? " and " : ", ";
        who += names[i];
    }
    if (!old.TableNumber.empty()) who += (who.empty() ? "" : " ") + std::string("at table ") + old.TableNumber;
    return who.empty() ? "" : " of " + who;
}

std::string Readings(std::size_t n) { return std::to_string(n) + (n == 1 ? " reading" : " readings"); }

}  // namespace

SessionKeeper::SessionKeeper(plat::Window& owner, ObservingSession& session, std::string path)
    : owner_(owner), session_(session), base_(path), path_(std::move(path)) {
    ObservingSessionHooks hooks;
    hooks.ReadingAdded = [this](const Reading& r) { Append(r); };
    token_ = session_.Observe(std::move(hooks));
}

SessionKeeper::~SessionKeeper() { session_.Forget(token_); }

void SessionKeeper::Tell(const std::string& text) {
    plat::MessageBox(&owner_, text, SessionFileCaption, plat::MbOk | plat::MbIconExclamation);
}

void SessionKeeper::Open() {
    // This run's own file: the first slot no other running copy holds.
    SessionFileLock own;
    int slot = 1;
    for (; slot <= MaxSessionSlots; ++slot) {
        int error = own.Take(SessionSlotPath(base_, slot));
        if (error == 0) break;
        if (error != EWOULDBLOCK) {
            // Not ours to overwrite (a folder, a file without permission): left as it is.
            Tell("The session file " + SessionSlotPath(base_, slot) + " could not be read:\r\n" + Reason(error) +
                 ".\r\nThe readings of this run are not kept in a file.");
            return;
        }
    }
    if (slot > MaxSessionSlots) {
        Tell("Every session file in this folder is in use by another copy of the program.\r\n"
             "The readings of this run are not kept in a file.");
        return;
    }
    path_ = SessionSlotPath(base_, slot);

    // What earlier runs left: this slot's file first, then those of other copies
    // that ended, locked while they are looked at; files of running copies stay alone.
    std::vector<std::pair<std::string, SessionFileLock>> left;
    left.emplace_back(path_, std::move(own));
    for (int n = 1; n <= MaxSessionSlots; ++n) {
        std::string other = SessionSlotPath(base_, n);
        if (n == slot || !PathExists(other)) continue;
        SessionFileLock lock;
        if (lock.Take(other) == 0) left.emplace_back(other, std::move(lock));
    }
    bool reopened = false;
    for (auto& [path, lock] : left) {
        bool mine = path == path_;
        SessionFileFound found = LoadSessionFile(path);
        if (found.Exists && found.Error != 0) {
            if (!mine) continue;
            Tell("The session file " + path + " could not be read:\r\n" + Reason(found.Error) +
                 ".\r\nThe readings of this run are not kept in a file.");
            return;
        }
        const SessionFileContents& old = found.Contents;
        if (found.Exists && old.Damaged) {
            std::string aside = SetAsideSessionFile(path, DamagedSuffix);
            if (aside.empty()) {
                if (!mine) continue;
                Tell("The session file " + path + " is damaged (" + old.Problem +
                     ") and could not be set aside.\r\nThe readings of this run are not kept in a file.");
                return;
            }
            Tell("The session file " + path + " is damaged (" + old.Problem + ").\r\nIt has been renamed " +
                 aside + ".");
        }
        if (reopened || !found.Exists || old.CleanEnd || old.Readings.empty()) continue;
        int answer = plat::MessageBox(&owner_,
                                      "The last run" + WhoseRun(old) + " ended without Quit.\r\nDo You Want to Reopen its " +
                                          Readings(old.Readings.size()) + "?",
                                      ReadingsFoundCaption, plat::MbYesNo | plat::MbIconQuestion);
        if (answer == plat::IdYes) {
            session_.Replace(old.Readings);
            reopened = true;
            // Another copy's readings now live in this run's file; its own is kept beside.
            if (!mine && !old.Damaged) SetAsideSessionFile(path, DeclinedSuffix);
        } else if (!old.Damaged) {
            // Kept beside, in case the answer was a slip.
            SetAsideSessionFile(path, DeclinedSuffix);
        }
    }
    int error = writer_.Begin(path_, session_.StudentNames, session_.TableNumber, session_.Readings());
    if (error != 0)
        Tell("The readings of this run cannot be kept in " + path_ + ":\r\n" + Reason(error) + ".");
}

void SessionKeeper::Append(const Reading& reading) {
    if (!writer_.IsOpen()) return;
    int error = writer_.Append(reading);
    if (error == 0) {
        failing_ = false;
        return;
    }
    if (failing_) return;
    failing_ = true;
    Tell("Reading " + std::to_string(reading.Number) + " could not be written to " + path_ + ":\r\n" +
         Reason(error) + ".\r\nIt is kept in the readings log; save the log as CSV.");
}

void SessionKeeper::EndCleanly() {
    if (writer_.IsOpen()) writer_.MarkCleanEnd();
}

}  // namespace zelt
