#include "sky/sky_projection.h"

#include <cmath>
#include <limits>

#include "sky/star_catalog.h"

namespace zelt {

SkyProjection FieldProjection(const StarCatalog& catalog) {
    const Real cRA = catalog.MinRA + (catalog.MaxRA - catalog.MinRA) / 2.0L;
    const Real cDec = catalog.MinDec + (catalog.MaxDec - catalog.MinDec) / 2.0L;
    // At a pole the cosine vanishes (with the sign of its rounding error); a floor
    // on it keeps the width finite and the field unmirrored.
    Real cosine = std::cos(DegToRad(cDec));
    if (!(std::fabs(cosine) >= 1.0L / MaxSecant)) cosine = 1.0L / MaxSecant;
    const Real secant = 1.0L / cosine;
    SkyProjection p;
    p.DecHeight = FieldSize;
    p.Dec0 = cDec - FieldSize / 2.0L;
    p.RAWidth = (FieldSize / 15.0L) * secant;
    p.RA0 = cRA - p.RAWidth / 2.0L;
    p.X0 = p.XWidth = p.Y0 = p.YHeight = FieldPixels;
    return p;
}

uint16_t DriftPeriodFor(Real raWidth) {
    const int32_t ms = Round(raWidth / FieldPixels * 3600000.0L);
    if (ms < 1) return 1;
    if (ms > 65535) return 65535;
    return static_cast<uint16_t>(ms);
}

int16_t ImageIndexFor(Real v) {
    int32_t index = Round(v);
    if (index > 10) index = 10;
    if (index < std::numeric_limits<int16_t>::min()) index = std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(index);
}

void PlaceStars(StarCatalog& catalog, const SkyProjection& projection) {
    for (StarRecord& star : catalog) {
        star.X = projection.XOfRA(star.RA);
        star.Y = projection.YOfDec(star.Dec);
        star.ImageIndex = ImageIndexFor(star.V);
    }
}

}  // namespace zelt
