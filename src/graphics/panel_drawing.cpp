#include "graphics/track_panels.h"

#include <cmath>

#include "orbit/constants.h"
#include "ui/format.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

constexpr double kEarthRadiusKm = orbit::kEarthRadiusKm;

int RowY(int slot) { return 220 + 9 * slot; }

bool AnySatellite(const SlotRecords& slots) {
  for (const core::ObjectRecord& slot : slots) {
    if (!slot.name.empty()) return true;
  }
  return false;
}

// One data field: its bar from x1 to x2 on row y, and the text at (x1, y) unless empty.
void Field(gfx::Graphics& g, int x1, int x2, int y, const std::string& text) {
  g.Bar(x1, y, x2, y + 8);
  if (!text.empty()) g.OutTextXY(x1, y, text);
}

}  // namespace

void XorMarker(gfx::Graphics& graphics, const SatelliteMarker& marker, int x, int y) {
  if (marker.image.size() < gfx::kImageHeaderBytes) return;
  graphics.PutImage(x - 4, y - 5, marker.image.data(), gfx::PutMode::kXor);
}

void DrawMapPanels(const PanelContext& context, const SlotRecords& slots,
                   const track::ObserverCopy& observer, const SlotPoints& points,
                   const SlotStates& states, int ground_track_mode, int /*cursor_field*/,
                   bool large_map) {
  if (!AnySatellite(slots)) return;
  gfx::Graphics& g = context.graphics;
  const ui::ColorSet& c = context.colors;
  const double distance = context.factors.distance_display.ToDouble();
  const double m = observer.values.minimum_elevation_rad.ToDouble() * orbit::DegreesPerRadian;
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (slots[i].name.empty()) continue;
    const orbit::GroundPoint& p = points[i];
    const orbit::SatelliteState& s = states[i];
    SatelliteMarker& marker = context.markers[i];
    const double lat = PointLatitudeDeg(p);
    const double lon = PointWestLongitudeDeg(p);
    const double e = s.elevation_rad.ToDouble() * orbit::DegreesPerRadian;
    if (!large_map) {
      const int y = RowY(j);
      const RowTexts t = DataRowTexts(lat, lon, p.altitude_km.ToDouble(),
                                      s.azimuth_rad.ToDouble(), e, s.range_km.ToDouble(),
                                      s.range_rate_km_s.ToDouble(),
                                      slots[i].base_frequency_mhz.ToDouble(), distance);
      g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 4);
      g.SetTextJustify(gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
      g.SetColor(c.data_fg);
      g.SetFillStyle(gfx::kSolidFill, c.data_bg);
      Field(g, 99, 148, y, t.latitude);
      Field(g, 149, 198, y, t.longitude);
      Field(g, 204, 253, y, t.height);
      // The polar chart.
      const ChartPoint chart = ChartPosition(s.azimuth_rad.ToDouble(), e, m);
      const bool shown = chart.x != 0 || chart.y != 0;
      if (marker.chart_x != 0 && marker.chart_y != 0) {
        XorMarker(g, marker, marker.chart_x, marker.chart_y);
      }
      if ((ground_track_mode == 0 || ground_track_mode == 1) && shown) {
        g.PutPixel(chart.x - 1, chart.y, 15);
      }
      if (shown) XorMarker(g, marker, chart.x, chart.y);
      marker.chart_x = static_cast<std::int16_t>(chart.x);
      marker.chart_y = static_cast<std::int16_t>(chart.y);
      if (e > m) {
        g.SetColor(c.data_fg);
        g.SetFillStyle(gfx::kSolidFill, c.data_bg);
        Field(g, 254, 303, y, t.azimuth);
        Field(g, 304, 353, y, t.elevation);
        Field(g, 354, 403, y, t.range);
        Field(g, 409, 475, y, t.frequency);
      } else {
        g.SetFillStyle(gfx::kSolidFill, c.normal_bg);
        Field(g, 254, 303, y, "");
        Field(g, 304, 353, y, "");
        Field(g, 354, 403, y, "");
        Field(g, 409, 475, y, "");
      }
    }
    // The map.
    std::int16_t x = 0, y = 0;
    orbit::MapProject(context.view, lat, lon, x, y);
    const bool on_map = x != 0 || y != 0;
    if (marker.map_x != 0 && marker.map_y != 0) XorMarker(g, marker, marker.map_x, marker.map_y);
    if ((ground_track_mode == 1 || (ground_track_mode == 0 && e > m)) && on_map) {
      g.PutPixel(x, y, 0);
      g.PutPixel(x + 1, y, 0);
      g.PutPixel(x - 1, y, 0);
      g.PutPixel(x, y + 1, 0);
      g.PutPixel(x, y - 1, 0);
    }
    if (on_map) XorMarker(g, marker, x, y);
    marker.map_x = x;
    marker.map_y = y;
  }
}

void DrawGlobePanels(const PanelContext& context, const SlotRecords& slots,
                     const track::ObserverCopy& observer, const SlotPoints& points,
                     const SlotStates& states, int ground_track_mode, int /*cursor_field*/,
                     bool fglobe_set) {
  if (!AnySatellite(slots)) return;
  gfx::Graphics& g = context.graphics;
  const double m = observer.values.minimum_elevation_rad.ToDouble() * orbit::DegreesPerRadian;
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (slots[i].name.empty()) continue;
    const orbit::GroundPoint& p = points[i];
    SatelliteMarker& marker = context.markers[i];
    const double lat = PointLatitudeDeg(p);
    const double lon = PointWestLongitudeDeg(p);
    const double e = states[i].elevation_rad.ToDouble() * orbit::DegreesPerRadian;
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool vis1 = false, vis2 = false;
    orbit::GlobeProject(context.view, lat, -lon, kEarthRadiusKm + p.altitude_km.ToDouble(), x1,
                        y1, vis1);
    orbit::GlobeProject(context.view, lat, -lon, kEarthRadiusKm, x2, y2, vis2);
    if (marker.visible) XorMarker(g, marker, marker.map_x, marker.map_y);
    if (vis2 && (ground_track_mode == 1 || (ground_track_mode == 0 && e > m))) {
      const int colour = e > m ? 0 : 9;
      g.PutPixel(x2, y2, colour);
      if (!fglobe_set) {
        g.PutPixel(x2 + 1, y2, colour);
        g.PutPixel(x2 - 1, y2, colour);
        g.PutPixel(x2, y2 + 1, colour);
        g.PutPixel(x2, y2 - 1, colour);
      }
    }
    if (vis1 && (ground_track_mode == 0 || ground_track_mode == 1)) g.PutPixel(x1, y1, 15);
    if (vis1) XorMarker(g, marker, x1, y1);
    marker.map_x = x1;
    marker.map_y = y1;
    marker.visible = vis1;
  }
}

}  // namespace orb::graphics
