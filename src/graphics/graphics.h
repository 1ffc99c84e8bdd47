// The graphics subsystem's state: the map and globe descriptions loaded at start-up (and again
// when the map directory changes), the satellite markers, the tracked slots, the picture on show
// and the image buffers that hold it. One GraphicsState per program run, owned by the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "orbit/projection.h"
#include "views/view_parameters.h"

namespace orb::graphics {

// The catalogue's records and tables, by the names the drawing code has always used.
using views::GlobeParameters;
using views::GlobeTable;
using views::kGlobeCount;
using views::kMapCount;
using views::LargeMapParameterFile;
using views::MapParameters;
using views::MapTable;

// The markers' digit: 7 x 9 pixels, or twice that in each direction (--marker-scale=2).
inline constexpr int kMarkerWidth = 7;
inline constexpr int kMarkerHeight = 9;

// One satellite slot's marker: the digit's image for exclusive-or drawing and where it was last
// drawn; (0, 0) = not drawn.
struct SatelliteMarker {
  std::vector<std::uint8_t> image;
  bool visible = false;  // drawn on the globe (globe display only)
  std::int16_t map_x = 0, map_y = 0;
  std::int16_t chart_x = 0, chart_y = 0;
};

// The picture on show, copied from its table entry when it is loaded: the fields the loads copy
// (a map load the map fields, a globe load the globe fields; the shared ones by both).
struct ShownView {
  std::string map_name;
  std::string globe_name;
  std::int16_t top = 0;   // a map's image, a globe's frame
  std::int16_t left = 0;  // a large map's: its record's left + 2
  std::int16_t width = 0;
  std::int16_t height = 0;
  // Maps: the mapped area and its edges.
  std::int16_t y_offset = 0;
  std::int16_t x_offset = 0;
  std::int16_t area_height = 0;
  std::int16_t area_width = 0;
  Real6 west_deg = 0.0;
  Real6 east_deg = 0.0;
  Real6 north_deg = 0.0;
  Real6 south_deg = 0.0;
  Real6 scale_px = 0.0;
  // Globes: where the image goes, the view's centre and scale.
  std::int16_t image_top = 0;
  std::int16_t image_left = 0;
  std::int16_t unused_28 = 0;
  std::int16_t unused_30 = 0;
  float central_longitude_deg = 0.0F;
  std::int16_t centre_x = 0;
  std::int16_t centre_y = 0;
  Real6 unused_40 = 0.0;
  Real6 scale_km_per_px = 0.0;

  // What the map and globe projections read of it.
  orbit::ProjectionView Projection() const;
};

// What the image buffers hold: nothing yet, or the picture of a small map, a large map or a
// globe view (the current view describes it).
enum class PictureKind { kNone, kSmallMap, kLargeMap, kGlobe };

// The two image buffers, ImageBufferSize bytes each, reserved once at start-up: the first holds
// a small map's image, a globe's image or a large map's upper half, the second a large map's
// lower half. A load reads into the spare of a buffer and exchanges the two only when the whole
// image was read, so a failed load leaves the picture on show intact; a buffer is drawn from
// only once it holds a whole image.
struct ImageBufferPair {
  std::size_t ImageBufferSize = 0;
  std::array<std::vector<std::uint8_t>, 2> buffers{};
  std::array<std::vector<std::uint8_t>, 2> spares{};
  std::array<bool, 2> whole{};  // buffers[i] holds a whole image read from a file
  PictureKind held = PictureKind::kNone;
  // Why the last load failed, in the words the screens show ("CANT READ MAP IMAGE MAP1.IMG:
  // NOT FOUND"); empty after a load that succeeded.
  std::string failure;
};

// Starts with the map and globe catalogue it draws from (SmallMapTable ... GlobeTableF).
struct GraphicsState : views::ViewCatalogue {
  std::array<SatelliteMarker, 8> SatelliteMarkers{};  // slots 1..8, index slot - 1
  int MarkerScale = 1;  // 2: the markers are made at twice the size (--marker-scale=2)
  std::array<core::ObjectRecord, 8> TrackedObjects{};  // slots 1..8, index slot - 1, as stored
  ShownView CurrentView{};
  ImageBufferPair ImageBuffers{};
};

}  // namespace orb::graphics
