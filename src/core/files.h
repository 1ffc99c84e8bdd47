// Reading and writing of the catalogue and settings files.
#pragma once

#include <string_view>

namespace orb::core {

struct Core;

void ReadSystemDefaults(Core& core);
void ReadColorSet(Core& core);
void SetConversionFactors(Core& core);
void ReadObjectFile(Core& core, std::string_view name);
void ReadObserverFile(Core& core, std::string_view name);

}  // namespace orb::core
