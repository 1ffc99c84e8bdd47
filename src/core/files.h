// Reading and writing of the catalogue and settings files, with the file error dialog: every
// step is repeated while the dialog reports its error, until the user abandons with ESC
// (ui::RetryFileStep).
#pragma once

#include <string_view>

#include "core/records.h"
#include "ui/colors.h"

namespace orb::core {

struct Core;

// SYSTEM.DEF and COLORS.DEF in the current directory, each created with defaults when missing.
void ReadSystemDefaults(Core& core);
void ReadColorSet(Core& core);
void SetConversionFactors(Core& core);
// The factors the metric flag of the settings gives (what SetConversionFactors sets).
ui::ConversionFactors ConversionFactorsFor(const SystemDefaults& defaults);
// The catalogues under the data path of the settings. A missing file gives an empty table; at
// most 100 records are kept; satellite names are cut to 10 characters.
void ReadObjectFile(Core& core, std::string_view name);
void ReadObserverFile(Core& core, std::string_view name);

// The writers replace their file whole (a temporary file renamed over it), so a failed or
// abandoned write leaves the old file as it was. True when the file was written; an empty
// catalogue is not written and gives false. AbortRequested is cleared first and left set
// when the user abandoned.
bool WriteObjectFile(Core& core, std::string_view name);
bool WriteObserverFile(Core& core, std::string_view name);
bool WriteSystemDefaults(Core& core);
bool WriteColorSet(Core& core);

}  // namespace orb::core
