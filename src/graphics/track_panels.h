// What a graphics track step draws for its satellites: the data rows of the objects panel, the
// places in the polar chart, and the markers and ground tracks on the map or the globe. Nothing
// here computes orbits; it turns each slot's ground point and look angles into text and pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "graphics/graphics.h"
#include "graphics/text_fields.h"
#include "observation/observation.h"
#include "orbit/geometry.h"
#include "orbit/projection.h"
#include "orbit/propagation.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "track/track.h"
#include "ui/colors.h"

namespace orb::graphics {

using SlotObservations = std::array<observation::Observation, 8>;
using SlotRecords = std::array<core::ObjectRecord, 8>;

// The polar chart's centre; elevation e degrees lies at radius 90 - e.
inline constexpr int kChartCentreX = 528;
inline constexpr int kChartCentreY = 85;
// Vertical over horizontal radius of the chart's rings.
inline constexpr double kChartAspect = 0.75555555;

struct ChartPoint {
  int x = 0, y = 0;  // (0, 0): not shown
};
// Where a satellite stands in the chart; (0, 0) below the minimum elevation. A satellite exactly
// at the minimum is plotted (the data rows, which show the visible ones, leave it blank).
ChartPoint ChartPosition(double azimuth_rad, double elevation_deg, double minimum_elevation_deg);

// What FixedText shows of x, as a number: |x| in units of the last decimal, rounded, and the
// sign; exact false where the rounding is printf's to decide (then the key means nothing).
struct FixedKey {
  long long units = 0;
  bool negative = false;
  bool exact = false;
};
FixedKey KeyOf(double x, int decimals);

// x right-aligned in width with the decimals (0..7), as the screens format numbers (printf's
// %*.*f, 0 without a sign), computed directly where the rounding is plain.
std::string FixedText(double x, int width, int decimals);

// Whether the track pixels under each slot's markers are already drawn: a marker that stays
// where it is, over tracks already drawn, needs neither removing nor drawing again (the picture
// would come out the same).
struct MarkerTracks {
  std::array<bool, 8> map_cross{};  // the map cross at the map marker's place
  std::array<bool, 8> chart_dot{};  // the chart dot at the chart marker's place
};

// What the panels draw with and on.
struct PanelContext {
  platform::gfx::Graphics& graphics;
  const ui::ColorSet& colors;
  const ui::ConversionFactors& factors;
  std::array<SatelliteMarker, 8>& markers;
  const orbit::ProjectionView& view;  // the picture on show
  TextFields* fields = nullptr;       // none: every field is drawn whole at every step
  MarkerTracks* tracks = nullptr;     // none: every marker is removed and drawn at every step
};

// The id of a data row field (slot 1..8, field 0..6) among the track's text fields.
constexpr int RowFieldId(int slot, int field) {
  return (slot - 1) * 7 + field;
}

// Puts a marker's image with exclusive-or for the point (x, y): at (x - 4, y - 5).
void XorMarker(platform::gfx::Graphics& graphics, const SatelliteMarker& marker, int x, int y);

// Small and large map displays: data rows and chart (small map only), markers and ground
// tracks on the map. Returns at once when no slot holds a satellite.
void DrawMapPanels(const PanelContext& context, const SlotRecords& slots,
                   const orbit::WorkingObserver& observer, const SlotObservations& observations,
                   int ground_track_mode, bool large_map);
// Globe display: markers in space, sub-satellite tracks and position trails.
void DrawGlobePanels(const PanelContext& context, const SlotRecords& slots,
                     const orbit::WorkingObserver& observer, const SlotObservations& observations,
                     int ground_track_mode, bool fglobe_set);

}  // namespace orb::graphics
