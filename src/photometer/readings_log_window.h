#pragma once
// The readings log: every reading of the run in a scrolling pop-up, newest at the
// bottom, in the columns the instructor's switches leave; it follows the observing
// session as readings complete and saves them as a CSV file.
#include <functional>
#include <string>
#include <vector>

#include "photometer/observing_session.h"
#include "photometer/reading_columns.h"
#include "platform/window.h"

namespace zelt {

// The log's own menu command.
inline constexpr int CmLogSaveCsv = 141;

// The log opens as wide as its lines (the fixed font's 8-pixel cells), within the
// screen; this wide at most where the screen's size is not known.
inline constexpr int ReadingsLogMaxWidth = 900, ReadingsLogHeight = 300;
inline constexpr const char* ReadingsLogTitle = "Readings";
inline constexpr const char* SaveCsvCaption = "Save As CSV";

class ReadingsLogWindow : public plat::Window {
public:
    ReadingsLogWindow(plat::Window& owner, ObservingSession& session, bool showMagnitudes,
                      bool showIdComments);
    ~ReadingsLogWindow() override;

    // Told when the log has been closed (the owner lets go of it).
    std::function<void()> Closed;

    const std::vector<ReadingColumn>& Columns() const { return columns_; }
    // The lines as drawn: the heading first, then one a reading.
    std::vector<std::string> Lines() const;

    // Asks for a file name and writes the readings there; true when saved.
    bool SaveAsCsv();

    void SetupWindow() override;
    void Paint(plat::Surface& surface) override;
    void OnCommand(int id) override;
    void OnKey(int key) override;
    void OnSize(int width, int height, bool minimized) override;
    void OnDestroy() override;

private:
    void SetScroll();
    void ShowNewest();
    bool WriteCsv(const std::string& path);

    ObservingSession& session_;
    std::vector<ReadingColumn> columns_;
    int token_ = 0;
    int lineHeight_ = 15, charWidth_ = 8;
};

}  // namespace zelt
