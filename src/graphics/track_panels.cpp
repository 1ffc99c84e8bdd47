/*
 * Turns numbers into fixed-point text and look angles into chart pixels. FixedText builds its
 * digits from the integer KeyOf returns, and leaves the number to ui::Fixed when the key is not
 * exact.
 */
#include "graphics/track_panels.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "ui/format.h"

namespace orb::graphics {

FixedKey KeyOf(double x, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
  FixedKey key;
  // Turns negative zero into plain zero, so no sign is shown.
  if (x == 0.0) x = 0.0;
  if (decimals < 0 || decimals > 7) return key;
  const double scaled = std::fabs(x) * kScale[decimals];
  // Beyond 1e9 or close to a half the product's own rounding could decide: printf does it.
  if (!(scaled < 1e9)) return key;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-6) return key;
  key.units = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
  // Taken from x, not from the rounded units: -0.001 with 2 decimals keeps its sign and gives
  // "-0.00", as printf does.
  key.negative = std::signbit(x);
  key.exact = true;
  return key;
}

std::string FixedText(double x, int width, int decimals) {
  const FixedKey key = KeyOf(x, decimals);
  if (!key.exact) return ui::Fixed(x, width, decimals);
  long long k = key.units;
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + k % 10);
    k /= 10;
  } while (k > 0 || n <= decimals);
  char text[40];
  int length = 0;
  if (key.negative) text[length++] = '-';
  for (int i = n - 1; i >= decimals; --i) text[length++] = digits[i];
  if (decimals > 0) {
    text[length++] = '.';
    for (int i = decimals - 1; i >= 0; --i) text[length++] = digits[i];
  }
  std::string out(static_cast<std::size_t>(std::max(0, width - length)), ' ');
  out.append(text, static_cast<std::size_t>(length));
  return out;
}

ChartPoint ChartPosition(double azimuth_rad, double elevation_deg, double minimum_elevation_deg) {
  if (elevation_deg < minimum_elevation_deg) return {};
  const double r = 90.0 - elevation_deg;
  // Rows grow downwards, so north is subtracted.
  return {kChartCentreX + static_cast<int>(std::lround(r * std::sin(azimuth_rad))),
          kChartCentreY - static_cast<int>(std::lround(kChartAspect * r * std::cos(azimuth_rad)))};
}


}  // namespace orb::graphics
