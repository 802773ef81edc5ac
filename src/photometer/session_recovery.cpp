#include "photometer/session_recovery.h"

#include <cstring>

#include "platform/message_box.h"

namespace zelt {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string Readings(std::size_t n) { return std::to_string(n) + (n == 1 ? " reading" : " readings"); }

}  // namespace

SessionKeeper::SessionKeeper(plat::Window& owner, ObservingSession& session, std::string path)
    : owner_(owner), session_(session), path_(std::move(path)) {
    ObservingSessionHooks hooks;
    hooks.ReadingAdded = [this](const Reading& r) { Append(r); };
    token_ = session_.Observe(std::move(hooks));
}

SessionKeeper::~SessionKeeper() { session_.Forget(token_); }

void SessionKeeper::Tell(const std::string& text) {
    plat::MessageBox(&owner_, text, SessionFileCaption, plat::MbOk | plat::MbIconExclamation);
}

void SessionKeeper::Open() {
    SessionFileFound found = LoadSessionFile(path_);
    if (found.Exists && found.Error != 0) {
        // Not ours to overwrite (a folder, a file without permission): left as it is.
        Tell("The session file " + path_ + " could not be read:\r\n" + Reason(found.Error) +
             ".\r\nThe readings of this run are not kept in a file.");
        return;
    }
    const SessionFileContents& old = found.Contents;
    if (found.Exists && old.Damaged) {
        std::string aside = SetAsideSessionFile(path_, DamagedSuffix);
        if (aside.empty()) {
            Tell("The session file " + path_ + " is damaged (" + old.Problem +
                 ") and could not be set aside.\r\nThe readings of this run are not kept in a file.");
            return;
        }
        Tell("The session file " + path_ + " is damaged (" + old.Problem + ").\r\nIt has been renamed " +
             aside + ".");
    }
    if (found.Exists && !old.CleanEnd && !old.Readings.empty()) {
        int answer = plat::MessageBox(&owner_,
                                      "The last run ended without Quit.\r\nDo You Want to Reopen its " +
                                          Readings(old.Readings.size()) + "?",
                                      ReadingsFoundCaption, plat::MbYesNo | plat::MbIconQuestion);
        if (answer == plat::IdYes) {
            session_.Replace(old.Readings);
        } else if (!old.Damaged) {
            // Kept beside, in case the answer was a slip.
            SetAsideSessionFile(path_, DeclinedSuffix);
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
