#pragma once
// Shapes drawn straight into an image, for a backend without a painter of its own.
#include "platform/image.h"
#include "platform/surface.h"

namespace plat::detail {

// An aliased ellipse filling box (right and bottom excluded): a one-pixel outline in
// the pen's colour (none for a None pen) around the brush's colour (none when hollow).
// Circles up to 32 pixels across are the desktop painter's own pixels.
void RasterEllipse(Image& target, const Rect& box, const Pen& pen, const Brush& brush);

}  // namespace plat::detail
