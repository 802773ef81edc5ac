#pragma once
// Where the diagram's parts go in a window of a given size, and the mapping from
// colours and magnitudes to pixels: colour growing to the right, magnitude (V, and
// U-B in the two-colour view) growing downwards.
#include <vector>

#include "diagram/axis_scale.h"
#include "diagram/diagram_data.h"

namespace zelt {

inline constexpr int DiagramButtonRow = 30;     // the buttons along the top
inline constexpr int DiagramTitleY = 36;        // the title line
inline constexpr int DiagramPlotLeft = 72;      // room for the axis name and the labels
inline constexpr int DiagramPlotTop = 60;
inline constexpr int DiagramPlotRight = 20;     // margin right of the plot box
inline constexpr int DiagramPlotBottom = 72;    // colour labels, axis name, overlay line
inline constexpr int DiagramPointRadius = 3;

struct PlotFrame {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // the plot box, right and bottom excluded
    AxisScale X;  // B-V
    AxisScale Y;  // V or U-B; Y.Min at the top

    // Pixel column of a colour and row of a magnitude, rounded to the nearest.
    int PixelX(Real x) const;
    int PixelY(Real y) const;
    bool Inside(int px, int py) const { return px >= Left && px < Right && py >= Top && py < Bottom; }
};

// The frame for the points of a view in a client area of width x height. Without
// points the axes show a typical cluster's range.
PlotFrame MakePlotFrame(const std::vector<DiagramPoint>& points, DiagramView view, int width, int height);

}  // namespace zelt
