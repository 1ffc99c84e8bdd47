// SGP4/SDP4 over any element text: every set that reads is either refused or propagates, at
// times spread over decades either side of its epoch, to finite values or a status.
#include <cmath>
#include <string_view>

#include "fuzz_support.h"
#include "orbit/sgp4/sgp4_step.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb::orbit::sgp4;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ElementSet& set : ParseElementText(text)) {
    Sgp4Orbit orbit;
    if (InitOrbit(set, orbit) != Sgp4Status::kOk) continue;
    for (double t : {0.0, 1.0, -90.0, 1440.0, 1e5, -1e6, 1e7}) {
      TemeState s;
      s.x_km = 123.0;
      const Sgp4Status status = Propagate(orbit, t, s);
      if (status != Sgp4Status::kOk) {
        orb::fuzz::Require(s.x_km == 123.0, "a failed step writes nothing");
        continue;
      }
      orb::fuzz::Require(std::isfinite(s.x_km) && std::isfinite(s.y_km) &&
                             std::isfinite(s.z_km) && std::isfinite(s.vx_km_s) &&
                             std::isfinite(s.vy_km_s) && std::isfinite(s.vz_km_s),
                         "finite state");
      orb::fuzz::Require(std::hypot(s.x_km, s.y_km, s.z_km) >= kWgs72RadiusKm * 0.999,
                         "outside the Earth");
    }
  }
  return 0;
}
