// One run of ORB21: the platform, every subsystem's state, and the start-up order. main()
// creates one; tests create as many as they like, one after another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/menus.h"
#include "hamlib/settings.h"
#include "graphics/graphics.h"
#include "help/help.h"
#include "track/track.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace orb::app {

enum class DisplayKind { kAuto, kWindow, kTerminal, kHeadless };

struct Options {
  DisplayKind display = DisplayKind::kAuto;
  std::string keys_file;
  std::string keys_text;
  bool has_keys = false;
  std::string snap_dir;
  std::string clock;    // YYYY-MM-DDTHH:MM:SS[.hh], UTC
  std::string printer;  // file, or |command
  bool monochrome = false;
  observation::OrbitModel model = observation::OrbitModel::kSecular;  // --model=secular|sgp4
  // Where the model came from: "--model", "ORB21_MODEL", or empty for the default.
  std::string model_source;
  hamlib::LinkSettings link;  // --rotator=, --radio= and their settings
  bool gpsd = false;  // --gpsd[=HOST:PORT]: the observer's place from gpsd
  std::string gpsd_host;
  std::string gpsd_port;
  bool has_fast_pace = false;  // --fast-pace= or ORB21_FAST_PACE given
  int fast_pace = track::kDefaultPace;  // steps a second, track::kUnlimitedPace for max
  int marker_scale = 1;  // --marker-scale=1|2: the satellite markers at twice the size
  bool show_help = false;
  bool show_version = false;
  std::vector<std::string> arguments;  // what is left once the options are removed
};

// Parses the command line (without the program name); false with a message for bad usage.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// The link settings of the environment (ORB21_ROTATOR, ORB21_RADIO, ...), which the command
// line then overrides; getenv is the lookup. False with a message for a bad value.
bool ApplyLinkEnvironment(const std::function<const char*(const char*)>& getenv, Options& options,
                          std::string& error);
// Those and ORB21_FAST_PACE: every setting the environment gives.
bool ApplyEnvironment(const std::function<const char*(const char*)>& getenv, Options& options,
                      std::string& error);
std::string UsageText();
std::string VersionText();
// The line of --help that says which model a run with these options uses, and why.
std::string ModelNote(const Options& options);

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs ORB21 to its end and gives the exit code (0 normal, 2 bad usage, 3 script used up).
  int Run(const std::vector<std::string>& args);

  // Starts the display the options ask for (also used by orb21-install); false with the reason.
  bool StartDisplay(const Options& options, std::string& error) {
    return ChooseDisplay(options, error);
  }

  platform::Platform platform;
  ui::Ui ui{platform};
  core::Core core{ui};
  graphics::GraphicsState graphics;
  help::HelpState help;
  track::TrackShared track;
  core::MenuTable menus;  // the main menu, its sub-menus and the screens they start
  // Given the display chosen, gives the one to start in its place (one that drives it); empty
  // except in benchmarks and tests.
  std::function<std::unique_ptr<platform::Display>(std::unique_ptr<platform::Display>)>
      wrap_display;

 private:
  bool ChooseDisplay(const Options& options, std::string& error);
  std::unique_ptr<platform::Display> Wrapped(std::unique_ptr<platform::Display> display);
  void WireServices();
  void BuildMenus();
};

}  // namespace orb::app
