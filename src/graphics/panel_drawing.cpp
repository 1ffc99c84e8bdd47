/*
 * Refreshes the satellites' data rows, the polar chart and the markers on the map or globe for one
 * step. Markers are XORed onto the screen, and the marker records keep where each one was last
 * put, so the next call can take it off by drawing it there again. Every step therefore follows
 * one order: old marker off, permanent track pixels down, new marker on. When the context carries
 * field and track records, they let unchanged texts and unmoved markers be passed over; without
 * them everything is drawn anew.
 */
#include <algorithm>
#include <cmath>

#include "graphics/track_fields.h"
#include "graphics/track_panels.h"
#include "orbit/constants.h"
#include "ui/format.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

constexpr double kEarthRadiusKm = orbit::kEarthRadiusKm;

// Slots count from 1, so the rows start at 229 and slot 8 lies at 292. The step of 9 matches the
// bar in Field, which covers y to y + 8, so neighbouring rows touch without overlapping.
int RowY(int slot) {
  return 220 + 9 * slot;
}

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

// A field of a data row in D colours (blank: the N-bg bar alone); Small font size 4, left/top.
void RowField(const PanelContext& context, int slot, int field, int x1, int x2,
              const std::string& text, bool blank) {
  const ui::ColorSet& c = context.colors;
  const int y = RowY(slot);
  // With field records the drawing is left to them, under an id made from slot and field; the
  // direct path below has to set font, justification, fill and colour itself before each field.
  if (context.fields != nullptr) {
    const FieldPlace place = RowFieldPlace(slot, x1, x2, c);
    context.fields->Draw(RowFieldId(slot, field), place, blank ? std::string() : text, c.data_fg,
                         blank ? c.normal_bg : c.data_bg);
    return;
  }
  gfx::Graphics& g = context.graphics;
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 4);
  g.SetTextJustify(gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
  g.SetFillStyle(gfx::kSolidFill, blank ? c.normal_bg : c.data_bg);
  g.SetColor(c.data_fg);
  Field(g, x1, x2, y, blank ? std::string() : text);
}

// A number field of a data row: value as FixedText shows it, then the suffix (suffix_code tells
// the suffixes apart); blank: the N-bg bar alone.
void NumberField(const PanelContext& context, int slot, int field, int x1, int x2, double value,
                 int width, int decimals, const char* suffix, int suffix_code, bool blank) {
  // Kept as a lambda so that the text need not be built up front: the keyed path below hands it on
  // together with a code that stands for the text.
  auto text = [&] { return FixedText(value, width, decimals) + suffix; };
  if (context.fields == nullptr || blank) {
    RowField(context, slot, field, x1, x2, blank ? std::string() : text(), blank);
    return;
  }
  const FixedKey key = KeyOf(value, decimals);
  // A value whose key is not exact cannot be told apart by a number, so it goes by its finished
  // text instead.
  if (!key.exact) {
    RowField(context, slot, field, x1, x2, text(), false);
    return;
  }
  const FieldPlace place = RowFieldPlace(slot, x1, x2, context.colors);
  // Packs all that can change the text into one number: the units from bit 3 up, the sign in bit
  // 2, the suffix in bits 0 and 1. Units 123, negative, suffix 1 give 984 + 4 + 1 = 989.
  // suffix_code must stay within 0 to 3, or it would run into the sign bit.
  const std::int64_t code = (key.units << 3) | (key.negative ? 4 : 0) | suffix_code;
  context.fields->DrawKeyed(RowFieldId(slot, field), place, code, text, context.colors.data_fg,
                            context.colors.data_bg);
}

}  // namespace

void XorMarker(gfx::Graphics& graphics, const SatelliteMarker& marker, int x, int y) {
  // The extent is read from the image's header, so an image too short to hold one is not drawn.
  if (marker.image.size() < gfx::kImageHeaderBytes) return;
  // A marker drawn at twice the size (14 x 18) keeps the point at the same place in its digit.
  const int scale = std::max(1, gfx::ImageExtentOf(marker.image.data()).width / kMarkerWidth);
  // Drawing the same image twice at the same place restores the pixels, which is how the callers
  // remove a marker. The image must therefore stay the same between the two calls. At scale 2 the
  // corner lies 8 left of and 10 above the point.
  graphics.PutImage(x - 4 * scale, y - 5 * scale, marker.image.data(), gfx::PutMode::kXor);
}

void DrawMapPanels(const PanelContext& context, const SlotRecords& slots,
                   const orbit::WorkingObserver& observer, const SlotObservations& observations,
                   int ground_track_mode, bool large_map) {
  if (!AnySatellite(slots)) return;
  gfx::Graphics& g = context.graphics;
  // Turns the kilometres of altitude and range into the unit shown.
  const double distance = context.factors.distance_display.ToDouble();
  const double m = observation::Degrees(observer.minimum_elevation_rad.ToDouble());
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (slots[i].name.empty()) continue;
    const observation::Observation& o = observations[i];
    SatelliteMarker& marker = context.markers[i];
    const double lat = o.latitude_deg;
    const double lon = o.west_longitude_deg;
    if (!large_map) {
      // The number is shown without its sign and the suffix carries it: -33.5 becomes 33.5 S, and
      // zero counts as N. The suffix code must differ between N and S, since the key of the
      // absolute value is the same for both. Longitude works alike, with positive values as W.
      NumberField(context, j, 0, 99, 148, std::fabs(lat), 5, 1, lat >= 0 ? " N" : " S",
                  lat >= 0 ? 0 : 1, false);
      NumberField(context, j, 1, 149, 198, std::fabs(lon), 6, 1, lon >= 0 ? " W " : " E ",
                  lon >= 0 ? 0 : 1, false);
      NumberField(context, j, 2, 204, 253, o.point.altitude_km.ToDouble() * distance, 6, 0, "", 0,
                  false);
      // The polar chart.
      const ChartPoint chart = ChartPosition(o.azimuth_rad.ToDouble(), o.elevation_deg, m);
      const bool shown = chart.x != 0 || chart.y != 0;
      const bool dot = (ground_track_mode == 0 || ground_track_mode == 1) && shown;
      const bool stays = shown && marker.chart_x == chart.x && marker.chart_y == chart.y &&
                         marker.chart_x != 0 && marker.chart_y != 0;
      // A marker that stays put is left alone, unless a dot is wanted that has not been set yet.
      // Then one more round takes the marker off, sets the dot and puts the marker back; chart_dot
      // remembers this, so the following step skips it.
      if (!(context.tracks != nullptr && stays && (!dot || context.tracks->chart_dot[i]))) {
        if (marker.chart_x != 0 && marker.chart_y != 0) {
          XorMarker(g, marker, marker.chart_x, marker.chart_y);
        }
        if (dot) g.PutPixel(chart.x - 1, chart.y, 15);
        if (shown) XorMarker(g, marker, chart.x, chart.y);
        marker.chart_x = static_cast<std::int16_t>(chart.x);
        marker.chart_y = static_cast<std::int16_t>(chart.y);
        if (context.tracks != nullptr) context.tracks->chart_dot[i] = dot;
      }
      // Only azimuth, elevation, range and frequency go blank while the satellite is not visible;
      // position and altitude stay on show.
      const bool blank = !o.visible;
      NumberField(context, j, 3, 254, 303, o.azimuth_deg, 6, 1, "", 0, blank);
      NumberField(context, j, 4, 304, 353, o.elevation_deg, 6, 1, "", 0, blank);
      NumberField(context, j, 5, 354, 403, o.range_km.ToDouble() * distance, 6, 0, "", 0, blank);
      if (o.has_frequency) {
        NumberField(context, j, 6, 409, 475, o.frequency_mhz, 11, 6, "", 0, blank);
      } else {
        RowField(context, j, 6, 409, 475, "", blank);  // the bar without a frequency
      }
    }
    // The map.
    std::int16_t x = 0, y = 0;
    orbit::MapProject(context.view, lat, lon, x, y);
    const bool on_map = x != 0 || y != 0;
    // Mode 1 leaves a ground track everywhere, mode 0 only where the satellite is visible, other
    // modes none.
    const bool cross = (ground_track_mode == 1 || (ground_track_mode == 0 && o.visible)) && on_map;
    const bool stays = on_map && marker.map_x == x && marker.map_y == y && x != 0 && y != 0;
    // The map is the last part of the loop body, so going on to the next slot here skips nothing
    // but the marker; fields and chart are already done.
    if (context.tracks != nullptr && stays && (!cross || context.tracks->map_cross[i])) continue;
    if (context.tracks != nullptr) context.tracks->map_cross[i] = cross;
    if (marker.map_x != 0 && marker.map_y != 0) XorMarker(g, marker, marker.map_x, marker.map_y);
    // The cross goes down between the two XORs. Set under the old marker, its pixels would be
    // inverted when that marker is taken off.
    if (cross) {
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

// Redraws each named slot's marker on every call, with no test for one that has not moved. Whether
// an old marker has to come off is told by marker.visible, not by zero coordinates as on the map.
void DrawGlobePanels(const PanelContext& context, const SlotRecords& slots,
                     const orbit::WorkingObserver& /*observer*/,
                     const SlotObservations& observations, int ground_track_mode,
                     bool fglobe_set) {
  if (!AnySatellite(slots)) return;
  gfx::Graphics& g = context.graphics;
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (slots[i].name.empty()) continue;
    const observation::Observation& o = observations[i];
    SatelliteMarker& marker = context.markers[i];
    const double lat = o.latitude_deg;
    const double lon = o.west_longitude_deg;
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool vis1 = false, vis2 = false;
    // Two points on one line from the Earth's centre: the satellite at its own height, which
    // carries the marker, and the ground point below it, which carries the track. Each has its own
    // visibility, as one can be hidden while the other shows. The longitude changes sign because
    // the observation counts west as positive.
    orbit::GlobeProject(context.view, lat, -lon, kEarthRadiusKm + o.point.altitude_km.ToDouble(),
                        x1, y1, vis1);
    orbit::GlobeProject(context.view, lat, -lon, kEarthRadiusKm, x2, y2, vis2);
    if (marker.visible) XorMarker(g, marker, marker.map_x, marker.map_y);
    if (vis2 && (ground_track_mode == 1 || (ground_track_mode == 0 && o.visible))) {
      // Colour 9 can occur only in mode 1, since mode 0 gets here only with a visible satellite.
      const int colour = o.visible ? 0 : 9;
      g.PutPixel(x2, y2, colour);
      // The FGLOBE set gets a single pixel for the ground point, the other set a cross of five.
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
