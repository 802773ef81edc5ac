#pragma once
// Fitting the zero-age main sequence to a cluster's members: with the reddening
// given, the true distance modulus is the mean vertical offset V0 - M_V((B-V)0),
// the least-squares constant, over the unevolved part of the sequence.
#include <cstddef>
#include <vector>

#include "core/numeric.h"
#include "diagram/zams_table.h"

namespace zelt {

// The part of the main sequence a cluster younger than about a gigayear has not
// left yet: F stars and later, by their intrinsic colour.
inline constexpr Real UnevolvedFromBminusV0 = 0.30L;

struct ColourMagnitude {
    Real BminusV = 0.0L;
    Real V = 0.0L;
};

struct ZamsFit {
    std::size_t Used = 0;        // stars inside the unevolved part and the table
    Real DistanceModulus = 0.0L; // (m-M)0; valid when Used > 0
    Real Rms = 0.0L;             // of the offsets about it
    Real Error = 0.0L;           // of the mean: Rms / sqrt(Used - 1); 0 for one star
    Real FromBminusV0 = 0.0L;    // the colour range fitted
    Real ToBminusV0 = 0.0L;
};

ZamsFit FitZams(const ZamsTable& zams, const std::vector<ColourMagnitude>& stars, Real excessBV,
                Real fromBminusV0 = UnevolvedFromBminusV0);

}  // namespace zelt
