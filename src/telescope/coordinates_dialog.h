#pragma once
// The Set Telescope Coordinates dialog (template COORDIN): right ascension and
// declination typed in parts, checked, and handed back in radians.
#include <array>
#include <string>

#include "platform/dialog.h"
#include "telescope/telescope.h"

namespace zelt {

// Control ids of the six fields.
enum CoordinatesField : int {
    IdRAHours = 101, IdRAMinutes = 102, IdRASeconds = 103,
    IdDecDegrees = 104, IdDecMinutes = 105, IdDecSeconds = 106,
};

class CoordinatesDialog : public plat::Dialog {
public:
    CoordinatesDialog(plat::Window* parent, CoordPair& data);

    CoordPair& Data;
    bool Finished = true;    // false while the dialog must be shown again
    bool Cancelled = false;
    // The fields' texts, kept between showings; each holds at most its limit.
    std::array<std::string, 6> Buffers;
    static constexpr std::array<int, 6> BufferLimits = {2, 2, 5, 3, 2, 4};

    void SetupWindow() override;
    void OnCommand(int id) override;

private:
    void FillBuffersFromData();
    void ReadFields();
    bool TakeRightAscension();
    bool TakeDeclination();
};

}  // namespace zelt
