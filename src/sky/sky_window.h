#pragma once
// The sky view: what the telescope's monitor shows. It owns the star field list,
// the star catalogue, the projection and view offsets, and the 945 x 945 sky image
// from which a 311 x 311 picture is copied, shifted as the telescope moves.
//
// Contract used by the telescope panel and the photometer panel (the owner of this
// file may add to it but keeps these):
//   Real SelectFieldForPointing();      distance in degrees to the chosen field's centre
//   void SyncToPointing();
//   void DriftStep(); StepNorth(); StepSouth(); StepEast(); StepWest();
//   Real ViewCentreRA() const; Real ViewCentreDec() const;
//   uint8_t MoveStep;  Real ViewOffsetX;   (read and written by the panel)
//   void ShowMessage(const std::string&); void DrawDome(Real fraction); void Refresh();
//   const StarCatalog& Catalog() const;  the current field's stars (photometer)
#include <cstdint>
#include <string>

#include "core/numeric.h"
#include "platform/window.h"

namespace zelt {

class MainWindow;
class StarCatalog;

class SkyWindow;  // defined by the sky view's owner in this header

}  // namespace zelt
