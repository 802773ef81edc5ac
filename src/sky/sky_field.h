#pragma once
// The sky view's model: the star field list, the current field's stars, the field
// geometry, the star images and the view offsets that stand for the telescope's
// pointing. The sky view window carries one and wires the hooks: the error box, the
// telescope's drift period and a forced re-render.
//
// Every StarRecord reference taken from Stars dies with the next LoadStarField.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/numeric.h"
#include "sky/sky_projection.h"
#include "sky/star_catalog.h"
#include "sky/star_images.h"

namespace zelt {

inline constexpr std::size_t FieldPathLength = 92;
inline constexpr Real SkyImageCentre = 472.5L;
inline constexpr const char* StarFieldErrorCaption = "Star Field Error";

// Directory (cut to 92) followed by the name, the whole cut to 92.
std::string FieldPath(std::string_view directory, std::string_view name);
// "Cannot Access File " CR LF path CR LF "IOResult = " code.
std::string StarFieldErrorText(std::string_view path, int ioResult);

struct SkyFieldHooks {
    std::function<void(const std::string& text)> FieldError;  // "Star Field Error" box, OK
    std::function<void(uint16_t ms)> SetDriftPeriod;          // the telescope's DriftPeriod
    std::function<void()> ForceRender;                        // render afresh at next paint
};

struct PixelPosition {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const PixelPosition&) const = default;
};

class SkyField {
public:
    StarFieldList FieldList;
    StarCatalog Stars;
    std::string CurrentFieldName = " ";  // at most 12 characters; a blank loads on first use
    SkyProjection Projection;
    StarImageSet Images{};
    Real CentreX = SkyImageCentre;
    Real CentreY = SkyImageCentre;
    Real ViewOffsetX = 0.0L;   // finder pixels
    Real ViewOffsetY = 0.0L;
    Real ViewScale = 1.0L;     // 1 finder, 10 photometer view
    uint8_t MoveStep = 1;      // 1, 2 or 4 screen pixels a step
    uint16_t DriftPeriod = 0;  // the last one set up (0 before any field)
    SkyFieldHooks Hooks;

    const StarCatalog& Catalog() const { return Stars; }

    // Loads the star field list from the options' directory and list file name.
    // A failure is not reported: FieldList.Loaded stays false.
    void LoadFieldList(std::string_view directory, std::string_view listFile);

    // The first entry marked as start field, else the first entry; none when the
    // list did not load or is empty.
    const StarFieldEntry* ChooseStartField() const;

    // The title of the loaded field's list entry (its file name when the list has
    // none); "" before any field.
    std::string CurrentFieldTitle() const;

    // Makes sure the field nearest the pointing (hours, degrees) is loaded, by a case
    // blind compare of file names; returns the distance in degrees to its centre.
    Real SelectFieldForPointing(Real pointingRA, Real pointingDec, std::string_view directory);

    // Replaces the stars by those of the named file; on success sets up the field for
    // the pointing, otherwise reports through Hooks.FieldError and keeps the geometry.
    void LoadStarField(std::string_view fileName, std::string_view directory,
                       Real pointingRA, Real pointingDec);

    // Geometry, offsets, drift period, star pixels and images, forced re-render.
    void SetUpField(Real pointingRA, Real pointingDec);

    void SyncToPointing(Real pointingRA, Real pointingDec);
    Real ViewCentreRA() const;   // hours
    Real ViewCentreDec() const;  // degrees

    // Offset changes only; the window repaints and hands the pointing back.
    void DriftStep() { ViewOffsetX += 1.0L; }
    void StepEast() { ViewOffsetX += MoveStep / ViewScale; }
    void StepWest() { ViewOffsetX -= MoveStep / ViewScale; }
    void StepNorth() { ViewOffsetY += MoveStep / ViewScale; }
    void StepSouth() { ViewOffsetY -= MoveStep / ViewScale; }

    // The star's pixel in the sky image for the current view state.
    PixelPosition ImagePosition(const StarRecord& star) const;

    // Draws every star that is not hidden, in list order, into the canvas (which the
    // caller has filled black).
    template <typename Canvas>
    void RenderStars(Canvas& canvas) const {
        for (const StarRecord& star : Stars) {
            if (star.Hidden != 0) continue;
            PixelPosition p = ImagePosition(star);
            DrawStarImage(Images, star.ImageIndex, p.X, p.Y, canvas);
        }
    }
};

}  // namespace zelt
