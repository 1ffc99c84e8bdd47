// Drawing the pictures at their screen places: land, sea, the 30-degree graticule and the
// coastline, placed with the same projections the graphics track uses, so every coast vertex
// lies on the pixel the program computes for it.
#pragma once

#include <vector>

#include "land_data.h"
#include "land_mask.h"
#include "orbit/projection.h"
#include "platform/gfx/canvas.h"
#include "views/view_parameters.h"

namespace orb::mapmaker {

// The map of the view (SmallMapView or LargeMapView of its record) over its whole frame: the
// frame in the frame colour, the mapped area inside it.
void DrawMap(platform::Canvas& canvas, const orbit::ProjectionView& view, const LandMask& land,
             const std::vector<Polyline>& coast);

// The Earth's disc of a globe view on black, over the globe's image rectangle.
void DrawGlobe(platform::Canvas& canvas, const views::GlobeParameters& globe,
               const LandMask& land, const std::vector<Polyline>& coast);

}  // namespace orb::mapmaker
