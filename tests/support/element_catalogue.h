// A made-up catalogue of many satellites as three-line element sets with valid checksums, for
// tests and benchmarks of whole-catalogue pass searches: mostly low orbits of every
// inclination, some medium and eccentric ones, Molniya-type and geostationary ones, epochs
// spread over the week before 2026-12-22.
#pragma once

#include <cstdio>
#include <string>

#include "elements/element_formats.h"

namespace orb::testing {

inline std::string MadeUpElementSets(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    elements::ElementLineValues v;
    v.catalogue_number = 40000 + i % 299000;
    v.international_designator = "26001A";
    v.epoch_year = 2026;
    v.epoch_day_e8 = (349LL + i % 7) * 100000000LL + (i * 7919LL) % 100000000LL;
    v.bstar = 1.0e-4 * (1 + i % 9);
    v.mean_motion_dot = 1.0e-5 * (i % 5);
    double n = 14.0 + 1.6 * ((i * 37) % 100) / 100.0;
    double e = 0.0005 + 0.002 * (i % 5);
    double inc = 20.0 + (i * 53) % 80 + 0.1 * (i % 10);
    if (i % 10 == 7) {
      n = 2.00563 + 0.0001 * (i % 13);  // Molniya-type
      e = 0.72;
      inc = 63.4;
    } else if (i % 10 == 3) {
      n = 6.0 + i % 4;  // medium and eccentric
      e = 0.1 + 0.05 * (i % 3);
    } else if (i % 25 == 11) {
      n = 1.00273791;  // geostationary
      e = 0.0002;
      inc = 0.05;
    }
    v.mean_motion_rev_per_day = n;
    v.eccentricity = e;
    v.inclination_deg = inc;
    v.right_ascension_deg = (i * 71) % 360 + 0.25;
    v.argument_of_perigee_deg = i % 10 == 7 ? 270.0 : (i * 29) % 360;
    v.mean_anomaly_deg = (i * 97) % 360 + 0.5;
    v.revolution_number = 1000 + i % 90000;
    std::string line1, line2, error;
    if (!elements::FormatElementLines(v, line1, line2, error)) continue;
    char name[32];
    std::snprintf(name, sizeof name, "MADE-UP %d", i);
    text += std::string(name) + "\n" + line1 + "\n" + line2 + "\n";
  }
  return text;
}

}  // namespace orb::testing
