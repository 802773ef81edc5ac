#pragma once
// The colour-magnitude diagram of a run's own readings: per star found, the mean of
// its valid magnitudes in each filter, and from them the points of the two plots.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "photometer/reading.h"

namespace zelt {

enum class DiagramView {
    MagnitudeColour,  // V against B-V
    TwoColour,        // U-B against B-V
};

// One star the readings found, with the magnitudes measured of it.
struct DiagramStar {
    ReadingStar Star;
    std::string Field;            // the title of the field it was read in
    std::array<Real, 3> Sum{};    // of the valid magnitudes, by filter U, B, V
    std::array<int, 3> Count{};   // how many were summed

    bool Has(Filter f) const { return Count[f] > 0; }
    Real Mean(Filter f) const { return Count[f] > 0 ? Sum[f] / Count[f] : 0.0L; }
};

struct DiagramPoint {
    Real X = 0.0L;  // B-V
    Real Y = 0.0L;  // V, or U-B
    std::size_t Star = 0;  // index into DiagramData::Stars()
};

class DiagramData {
public:
    // Takes in one reading; true when it changed a star's means.
    bool Add(const Reading& reading);
    // Starts afresh from a whole list of readings.
    void Rebuild(const std::vector<Reading>& readings);

    const std::vector<DiagramStar>& Stars() const { return stars_; }
    // The field of the last star reading taken in (its title), "" before any: the
    // diagram is of that field, one cluster at a time.
    const std::string& FieldTitle() const { return fieldTitle_; }

    // Star readings taken in that gave no magnitude, and whether one of them lacked
    // the sky of its filter (the student has not measured the sky yet).
    std::size_t ReadingsWithoutMagnitude() const { return withoutMagnitude_; }
    bool SkyMissing() const { return skyMissing_; }

    // The stars of that field with valid means in every filter the view needs, in
    // the order first seen.
    std::vector<DiagramPoint> Points(DiagramView view) const;

private:
    std::vector<DiagramStar> stars_;
    std::string fieldTitle_;
    std::size_t withoutMagnitude_ = 0;
    bool skyMissing_ = false;
};

// Whether a reading counts for the diagram: a finished star reading with a magnitude.
bool IsDiagramReading(const Reading& reading);

}  // namespace zelt
