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

// The readers note in Core::loaded what they read: the file's stamp, whether they read it to its
// end, and the catalogue records beyond the first 100.
//
// The writers replace their file whole (a temporary file renamed over it), so a failed or
// abandoned write leaves the old file as it was. True when the file was written; an empty
// catalogue is not written and gives false. AbortRequested is cleared first and left set
// when the user abandoned. A catalogue is written with the records beyond its table after the
// table, as they were read, and never when its reading failed or was abandoned (false). A file
// that another program changed since it was read is replaced only when the user answers so
// (AskReplaceChangedFile); kept as it is, it is read again (false).
bool WriteObjectFile(Core& core, std::string_view name);
bool WriteObserverFile(Core& core, std::string_view name);
bool WriteSystemDefaults(Core& core);
bool WriteColorSet(Core& core);

// The question before a file that another program changed since it was read is replaced, in the
// attention window: true to replace it, false (Enter or ESC, the default) to keep it as it is.
// AbortRequested is false afterwards.
bool AskReplaceChangedFile(Core& core, std::string_view name);

// The files a screen uses.
enum FileSet : unsigned {
  kObjectFile = 1,
  kObserverFile = 2,
  kSettingsFile = 4,
  kColourFile = 8,
};

// What a screen does before it uses the tables or settings: reads again each of the files that
// changed on disk since it was read, or whose reading did not finish (a settings file only
// while it is there, so none is created here). AbortRequested is false afterwards; whether a
// catalogue is now read whole says Core::loaded.
void RefreshFiles(Core& core, unsigned files);

}  // namespace orb::core
