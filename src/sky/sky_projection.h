#pragma once
// The linear map between sky positions and pixels of the 945 x 945 finder image.
// The field fills its middle third (315..630); north is up, east to the left.
#include <cstdint>

#include "core/numeric.h"

namespace zelt {

class StarCatalog;
struct StarRecord;

inline constexpr Real FieldSize = 2.5L;     // degrees, the height of every field
inline constexpr int16_t FieldPixels = 315;
// Cap of 1 / cos(declination): keeps a field centred at a pole finite.
inline constexpr Real MaxSecant = 1.0e6L;

struct SkyProjection {
    // A field centred at 0 h, 0 degrees until the first field loads.
    Real RA0 = -FieldSize / 15.0L / 2.0L;  // hours at x = 630 (west edge)
    Real RAWidth = FieldSize / 15.0L;      // hours over 315 pixels
    Real Dec0 = -FieldSize / 2.0L;         // degrees at y = 630 (lower edge)
    Real DecHeight = FieldSize;
    int16_t X0 = FieldPixels;
    int16_t XWidth = FieldPixels;
    int16_t Y0 = FieldPixels;
    int16_t YHeight = FieldPixels;

    Real XOfRA(Real ra) const { return (1.0L - (ra - RA0) / RAWidth) * XWidth + X0; }
    Real YOfDec(Real dec) const { return (1.0L - (dec - Dec0) / DecHeight) * YHeight + Y0; }
    Real RAOfX(Real x) const { return (1.0L - (x - X0) / XWidth) * RAWidth + RA0; }
    Real DecOfY(Real y) const { return (1.0L - (y - Y0) / YHeight) * DecHeight + Dec0; }
};

// The geometry of a loaded field: centred on the middle of its stars' bounding box.
SkyProjection FieldProjection(const StarCatalog& catalog);

// Milliseconds in which the sky turns by one finder pixel of right ascension,
// kept within 1..65535.
uint16_t DriftPeriodFor(Real raWidth);

// Which star image draws a star of magnitude v: Round(v), at most 10 (no lower limit
// beyond the 16-bit range).
int16_t ImageIndexFor(Real v);

// X, Y and ImageIndex of every star, in list order.
void PlaceStars(StarCatalog& catalog, const SkyProjection& projection);

}  // namespace zelt
