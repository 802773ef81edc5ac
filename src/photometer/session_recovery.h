#pragma once
// Keeps the readings of a run in the session file as they complete, offers the
// readings of a run that ended without Quit at the next Start, and sets a damaged
// file aside. Questions and failures are message boxes owned by the main window.
#include <string>

#include "photometer/observing_session.h"
#include "photometer/session_file.h"

namespace plat { class Window; }

namespace zelt {

inline constexpr const char* SessionFileCaption = "Session File";
inline constexpr const char* ReadingsFoundCaption = "Readings Found";

class SessionKeeper {
public:
    SessionKeeper(plat::Window& owner, ObservingSession& session, std::string path = SessionFileName);
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // At Start: takes a session file no running copy holds, looks at what earlier runs
    // left, offers their readings back (naming whose) when one ended without Quit, then
    // begins this run's file and holds it locked until the end.
    void Open();
    // At Quit: the file is marked as ended cleanly.
    void EndCleanly();
    bool Keeping() const { return writer_.IsOpen(); }
    const std::string& Path() const { return path_; }

private:
    void Tell(const std::string& text);
    void Append(const Reading& reading);

    plat::Window& owner_;
    ObservingSession& session_;
    std::string base_;  // the first slot's file; other copies take numbered ones
    std::string path_;  // this run's own file
    SessionFileWriter writer_;
    int token_ = 0;
    bool failing_ = false;  // an append failed; told once until one succeeds again
};

}  // namespace zelt
