#include "graphics/track_panels.h"

#include <cmath>

#include "orbit/constants.h"
#include "ui/format.h"

namespace orb::graphics {

ChartPoint ChartPosition(double azimuth_rad, double elevation_deg, double minimum_elevation_deg) {
  if (elevation_deg < minimum_elevation_deg) return {};
  const double r = 90.0 - elevation_deg;
  return {kChartCentreX + static_cast<int>(std::lround(r * std::sin(azimuth_rad))),
          kChartCentreY - static_cast<int>(std::lround(kChartAspect * r * std::cos(azimuth_rad)))};
}

double ShiftedFrequency(double base_mhz, double range_rate_km_s) {
  return base_mhz + base_mhz * (-range_rate_km_s) / orbit::kSpeedOfLightKmPerS;
}

RowTexts DataRowTexts(double latitude_deg, double west_longitude_deg, double height_km,
                      double azimuth_rad, double elevation_deg, double range_km,
                      double range_rate_km_s, double base_frequency_mhz, double distance_factor) {
  RowTexts t;
  t.latitude = ui::Fixed(std::fabs(latitude_deg), 5, 1) + (latitude_deg >= 0 ? " N" : " S");
  t.longitude =
      ui::Fixed(std::fabs(west_longitude_deg), 6, 1) + (west_longitude_deg >= 0 ? " W " : " E ");
  t.height = ui::Fixed(height_km * distance_factor, 6, 0);
  t.azimuth = ui::Fixed(azimuth_rad * orbit::DegreesPerRadian, 6, 1);
  t.elevation = ui::Fixed(elevation_deg, 6, 1);
  t.range = ui::Fixed(range_km * distance_factor, 6, 0);
  if (base_frequency_mhz > 0.0) {
    t.frequency = ui::Fixed(ShiftedFrequency(base_frequency_mhz, range_rate_km_s), 11, 6);
  }
  return t;
}

double PointLatitudeDeg(const orbit::GroundPoint& point) {
  return point.latitude_rad.ToDouble() * orbit::DegreesPerRadian;
}

double PointWestLongitudeDeg(const orbit::GroundPoint& point) {
  const double lon = point.longitude_rad.ToDouble() * orbit::DegreesPerRadian;
  return lon > 180.0 ? lon - 360.0 : lon;
}

bool RowFieldMemo::Changed(int slot, int field, const std::string& text, bool blank) {
  Shown& shown = shown_[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(field)];
  if (shown.valid && shown.blank == blank && shown.text == text) return false;
  shown.valid = true;
  shown.blank = blank;
  shown.text = text;
  return true;
}

void RowFieldMemo::Clear() {
  for (int slot = 1; slot <= 8; ++slot) ClearSlot(slot);
}

void RowFieldMemo::ClearSlot(int slot) {
  for (Shown& shown : shown_[static_cast<std::size_t>(slot - 1)]) shown.valid = false;
}

}  // namespace orb::graphics
