#pragma once
// The zero-age main sequence: absolute visual magnitude against intrinsic colours,
// read from a small text file, and the shift that lays it over a cluster's stars.
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"

namespace zelt {

inline constexpr const char* ZamsFileName = "zams.dat";
inline constexpr int MaxZamsLines = 1000;  // a real table holds a few dozen rows

struct ZamsRow {
    Real MV = 0.0L;
    Real BminusV0 = 0.0L;
    Real UminusB0 = 0.0L;
};

struct ZamsTable {
    std::vector<ZamsRow> Rows;  // brightest first; M_V and (B-V)0 both grow down the table

    // M_V at an intrinsic colour, linear between rows; false outside the table.
    bool MVAt(Real bminusV0, Real& mv) const;
};

// Reads a table: "#" starts a comment line, blank lines are skipped, every other
// line holds M_V (B-V)0 (U-B)0. On failure the message says what is wrong and where.
struct ZamsLoad {
    bool Ok = false;
    std::string Message;  // "" when Ok
    ZamsTable Table;
};
ZamsLoad LoadZamsTable(std::string_view path);
ZamsLoad ParseZamsTable(std::string_view text, std::string_view name);

// Extinction and colour excesses that go with E(B-V).
inline constexpr Real ExtinctionRatio = 3.1L;   // A_V / E(B-V)
inline constexpr Real ExcessRatioUB = 0.72L;    // E(U-B) / E(B-V)
inline constexpr Real ModulusStep = 0.05L;
inline constexpr Real ExcessStep = 0.01L;
inline constexpr int MaxModulusSteps = 400;     // (m-M)0 up to 20 mag
inline constexpr int MaxExcessSteps = 200;      // E(B-V) up to 2 mag

// Distance in parsecs of a true distance modulus.
Real DistanceParsecs(Real distanceModulus);

// Where the student has put the sequence, kept in whole steps so that a hundred
// presses land exactly where the numbers say.
struct ZamsShift {
    int ModulusSteps = 100;  // x 0.05 mag: (m-M)0 = 5.00 to begin with
    int ExcessSteps = 0;     // x 0.01 mag

    Real DistanceModulus() const { return ModulusSteps * ModulusStep; }
    Real ExcessBV() const { return ExcessSteps * ExcessStep; }
    Real ExtinctionV() const { return ExtinctionRatio * ExcessBV(); }
    Real ExcessUB() const { return ExcessRatioUB * ExcessBV(); }
    Real Distance() const { return DistanceParsecs(DistanceModulus()); }

    // Moves by n steps, held within 0..the largest.
    void StepModulus(int n);
    void StepExcess(int n);

    // "(m-M)0 = 6.30  E(B-V) = 0.01  d = 182 pc"
    std::string Text() const;
};

}  // namespace zelt
