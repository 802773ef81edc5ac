#include "diagram/diagram_data.h"

namespace zelt {

bool IsDiagramReading(const Reading& reading) {
    return reading.Star.has_value() && !reading.SkyOnly && !reading.Stopped &&
           reading.MagnitudeValid && reading.Filter <= FilterV;
}

bool DiagramData::Add(const Reading& reading) {
    if (!IsDiagramReading(reading)) {
        // A finished star reading without a magnitude is noted, so the title can say why nothing is plotted.
        if (!reading.Star || reading.SkyOnly || reading.Stopped || reading.Filter > FilterV) return false;
        ++withoutMagnitude_;
        skyMissing_ = skyMissing_ || reading.SkyMean <= 0.0L;
        return false;
    }
    fieldTitle_ = reading.FieldTitle;
    const ReadingStar& found = *reading.Star;
    // A star is known by its identity and catalogue position: two fields may share an id.
    DiagramStar* star = nullptr;
    for (auto& s : stars_)
        if (s.Star.Id == found.Id && s.Star.RA == found.RA && s.Star.Dec == found.Dec) {
            star = &s;
            break;
        }
    if (star == nullptr) {
        stars_.push_back(DiagramStar{found, reading.FieldTitle, {}, {}});
        star = &stars_.back();
    }
    star->Sum[reading.Filter] += reading.Magnitude;
    ++star->Count[reading.Filter];
    return true;
}

void DiagramData::Rebuild(const std::vector<Reading>& readings) {
    stars_.clear();
    fieldTitle_.clear();
    withoutMagnitude_ = 0;
    skyMissing_ = false;
    for (const auto& r : readings) Add(r);
}

std::vector<DiagramPoint> DiagramData::Points(DiagramView view) const {
    std::vector<DiagramPoint> points;
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        const DiagramStar& s = stars_[i];
        if (s.Field != fieldTitle_ || !s.Has(FilterB) || !s.Has(FilterV)) continue;
        const Real bv = s.Mean(FilterB) - s.Mean(FilterV);
        if (view == DiagramView::MagnitudeColour) {
            points.push_back({bv, s.Mean(FilterV), i});
        } else if (s.Has(FilterU)) {
            points.push_back({bv, s.Mean(FilterU) - s.Mean(FilterB), i});
        }
    }
    return points;
}

}  // namespace zelt
