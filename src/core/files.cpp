#include "core/files.h"

#include "core/core.h"

namespace orb::core {

// The readers start with empty tables until the file formats are in place.
void ReadSystemDefaults(Core& core) {
  core.ui.AbortRequested = false;
  SetConversionFactors(core);
}

void ReadColorSet(Core&) {}

void SetConversionFactors(Core& core) {
  auto& f = core.ui.factors;
  if (core.defaults.metric != 0) {
    f.height_entry = 1.0;
    f.height_display = 1.0;
    f.distance_display = 1.0;
  } else {
    f.height_entry = 0.3048;
    f.height_display = 3.2808;
    f.distance_display = 0.62137;
  }
}

void ReadObjectFile(Core& core, std::string_view) { core.objects.clear(); }
void ReadObserverFile(Core& core, std::string_view) { core.observers.clear(); }

}  // namespace orb::core
