// The map or globe view that follows the selected satellite (AUTOMAP), and the three pop-up
// lists of the graphics track: maps, globe views and observers.
#pragma once

#include "graphics/graphics.h"
#include "orbit/projection.h"

namespace orb::orbit {
struct GroundPoint;
}

namespace orb::graphics {

class GraphicsTrack;

// The small map (1..7, by name) whose centre lies nearest the point, as the product of the
// point's distances from the map's central meridian and parallel in map widths and heights;
// 0 when none scores below 0.25 or the point lies outside every map. Ties keep the lower number.
// Longitudes positive west, -180..180.
int BestMapFor(const MapTable& small_maps, double latitude_deg, double west_longitude_deg);

// The last view 1..3 (by name) whose central meridian is within 90 degrees of the longitude; 0
// when none is.
int GlobeFor(const GlobeTable& set, double west_longitude_deg);

// What the automatic choice decides for a ground point: the wanted number, and whether that
// picture is to be loaded and shown now.
struct AutoChoice {
  int wanted = 0;
  bool load = false;
};
// The map on show (its edges in view) is kept while the point lies inside it, unless it is map 0.
AutoChoice AutoMapChoice(const MapTable& small_maps, const orbit::ProjectionView& view,
                         int shown_map, const orbit::GroundPoint& point);
// The globe view on show is kept while the point lies within 90 degrees of its central
// meridian, unless it is view 0.
AutoChoice AutoGlobeChoice(const GlobeTable& set, const orbit::ProjectionView& view,
                           int shown_globe, const orbit::GroundPoint& point);

// Once per step while AUTOMAP is on and the selected slot holds a satellite.
void AutoSelectMap(GraphicsTrack& track, const orbit::GroundPoint& point);
void AutoSelectGlobe(GraphicsTrack& track, const orbit::GroundPoint& point);

// The pop-up lists. ESC cancels (AbortRequested cleared); the maps and globes lists move the
// wanted number itself, so ESC leaves the last one shown as wanted without loading it.
void SelectMapPopup(GraphicsTrack& track);
void SelectGlobePopup(GraphicsTrack& track);
void SelectObserverPopup(GraphicsTrack& track);

}  // namespace orb::graphics
