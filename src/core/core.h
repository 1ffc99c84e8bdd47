// The program core's state (settings, catalogues, file names, command line) and the loaders and
// help of the higher subsystems that start-up and the screens call through.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/dos/dos_file.h"
#include "ui/ui.h"

namespace orb::core {

// Entry points of the subsystems above the core; the program object fills them in. A loader
// left empty loads nothing. The menus' screens are not here: the program builds the menu table
// (app::Program::BuildMenus, see core/menus.h).
struct Services {
  std::function<void(int topic)> ShowHelp;
  std::function<void(int topic)> ShowGraphicsHelp;  // the viewer on the graphics screen
  std::function<void()> LoadHelpFile;
  std::function<void()> LoadViewParameters;
  std::function<void()> InitGraphics, CreateSatelliteMarkers, ReserveImageBuffers;
};

// What the program knows of a file it read: which file, its stamp as read (so a screen can tell
// that another program changed it since), whether it was read to its end, and, for a catalogue,
// the records beyond the 100 a table holds as they stand in the file (written back after the
// table, untouched).
struct LoadedFile {
  std::string path;             // the name as opened, data path included
  platform::FileStamp stamp;    // exists false: there was no file
  bool whole = false;           // false until read to its end (a failed or abandoned read)
  std::string beyond;           // whole records after the 100th
};

struct LoadedFiles {
  LoadedFile objects, observers, settings, colours;
};

struct Core {
  explicit Core(ui::Ui& u) : ui(u), platform(u.platform) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  ui::Ui& ui;
  platform::Platform& platform;
  Services services;

  SystemDefaults defaults;
  ObjectTable objects;
  ObserverTable observers;
  LoadedFiles loaded;
  std::string satellite_file_name = "OBJECTS.DAT";
  std::string observer_file_name = "OBSERVER.DAT";
  std::vector<std::string> arguments;  // the command line, options removed
};

void ShowHelp(Core& core, int topic);
// Help while the graphics screen is shown: the picture is the same again afterwards.
void ShowGraphicsHelp(Core& core, int topic);

}  // namespace orb::core
