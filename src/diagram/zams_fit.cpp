#include "diagram/zams_fit.h"

#include <cmath>

namespace zelt {

ZamsFit FitZams(const ZamsTable& zams, const std::vector<ColourMagnitude>& stars, Real excessBV,
                Real fromBminusV0) {
    ZamsFit fit;
    fit.FromBminusV0 = fromBminusV0;
    fit.ToBminusV0 = zams.Rows.empty() ? fromBminusV0 : zams.Rows.back().BminusV0;
    const Real av = ExtinctionRatio * excessBV;
    std::vector<Real> offsets;
    for (const auto& s : stars) {
        const Real bv0 = s.BminusV - excessBV;
        Real mv = 0.0L;
        if (bv0 < fromBminusV0 || !zams.MVAt(bv0, mv)) continue;
        offsets.push_back(s.V - av - mv);
    }
    fit.Used = offsets.size();
    if (offsets.empty()) return fit;
    Real sum = 0.0L;
    for (Real o : offsets) sum += o;
    fit.DistanceModulus = sum / offsets.size();
    Real squares = 0.0L;
    for (Real o : offsets) squares += (o - fit.DistanceModulus) * (o - fit.DistanceModulus);
    fit.Rms = std::sqrt(squares / offsets.size());
    fit.Error = offsets.size() > 1 ? std::sqrt(squares / offsets.size() / (offsets.size() - 1)) : 0.0L;
    return fit;
}

}  // namespace zelt
