/*
 * Takes a run of ORB21 from its settings to its exit code. Environment and command line are merged
 * into one Options, which is copied into the platform, graphics and track state before a display
 * is started and the main menu runs. The constructor has by then filled core's service callbacks
 * and the menu table with lambdas over this object, which is how core and the menus reach the
 * other subsystems. The home directory is entered before relative paths are used, and bad settings
 * are reported on stderr while there is still no screen to disturb.
 */
#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/home_directory.h"
#include "config/colour_configuration.h"
#include "config/printer_configuration.h"
#include "config/system_configuration.h"
#include "core/menus.h"
#include "core/startup.h"
#include "graphics/map_images.h"
#include "graphics/screen_pieces.h"
#include "graphics/track_pictures.h"
#include "platform/display/headless.h"
#include "platform/display/terminal.h"
#include "platform/display/window.h"
#include "platform/dos/log_file.h"
#include "platform/gps/gps_reader.h"
#include "setup/setup.h"
#include "track/text_track.h"
#include "ui/globals.h"
#include "ui/help_topics.h"

namespace orb::app {

// Printed for --help and after each usage error. The defaults quoted in it are plain text, not
// built from constants such as track::kDefaultPace, so a changed default has to be changed here
// too.
std::string UsageText() {
  return "Usage: orb21 [--display=auto|window|terminal|headless] [options]\n"
         "             [SATFILE OBSFILE]\n"
         "\n"
         "ORB21 tracks satellites from the catalogue in the data directory. Two arguments\n"
         "name the satellite and observer files (default OBJECTS.DAT and OBSERVER.DAT).\n"
         "\n"
         "Options:\n"
         "  --display=KIND     auto (default: the window when a display is there, else\n"
         "                     the terminal), window, terminal or headless\n"
         "  --keys=FILE        headless: read the key script from FILE (at most 16 MB)\n"
         "  --keys-text=TEXT   headless: the key script itself\n"
         "  --snap-dir=DIR     headless: where snap=NAME screens and end.txt are written\n"
         "                     (created when it is not there)\n"
         "  --clock=TIME       start the clock at TIME (UTC, YYYY-MM-DDTHH:MM:SS[.hh]);\n"
         "                     it runs at real time, except in headless runs, which\n"
         "                     always use a simulated clock\n"
         "  --fast-pace=N|max  fast track's steps a second at most (default 60; headless:\n"
         "                     max, one step per key poll; also ORB21_FAST_PACE); + and -\n"
         "                     change it while a fast track runs (1, 10, 60, 600, max)\n"
         "  --marker-scale=1|2 2: the satellite markers of the graphics track at twice\n"
         "                     the size, around the same point (default 1)\n"
         "  --printer=TARGET   printer output: a file (appended to) or |command\n"
         "                     (default: $ORB21_PRINTER, else ORB21.PRN); why a printer\n"
         "                     failed, and a command's own output, go to ORB21.LOG\n"
         "  --mono             emulate the monochrome display adapter\n"
         "  --model=MODEL      secular or sgp4: SGP4 for the satellites whose element\n"
         "                     set of the same epoch is in the side file (.TLE) beside\n"
         "                     the satellite file, the secular model for the others.\n"
         "                     Without --model a run uses $ORB21_MODEL, else secular;\n"
         "                     ORB21_MODEL=sgp4 in the environment (exported by your\n"
         "                     shell's profile) uses SGP4 for good\n"
         "  --rotator=HOST:PORT\n"
         "                     while a track runs, point the antenna rotator of a hamlib\n"
         "                     rotctld at the selected satellite while it is above the\n"
         "                     minimum elevation (off unless given)\n"
         "  --radio=HOST:PORT  and tune the radio of a hamlib rigctld to its\n"
         "                     Doppler-shifted base frequency (off unless given)\n"
         "  --rotator-interval=SECONDS, --radio-interval=SECONDS\n"
         "                     least time between two updates (default 1; 0: every step)\n"
         "  --rotator-min-change=DEGREES, --radio-min-change=HZ\n"
         "                     least move (default 1) and retune (default 10) to send\n"
         "  --rotator-park=AZ,EL|none\n"
         "                     where the rotator goes when the satellite sets (default\n"
         "                     0,0). These also come from ORB21_ROTATOR, ORB21_RADIO,\n"
         "                     ORB21_ROTATOR_INTERVAL, ..., ORB21_ROTATOR_PARK\n"
         "  --radio-uplink=HOST:PORT, --radio-uplink-vfo=A|B|MAIN|SUB\n"
         "                     tune the uplink of the satellite's transmitter (from\n"
         "                     OBJECTS.TRX, see orbtool import-transmitters), Doppler-\n"
         "                     corrected, on a second rigctld or a split VFO; the radio\n"
         "                     also gets the transmitter's mode (ORB21_RADIO_UPLINK, ...)\n"
         "  --link-follow=selected|priority|highest\n"
         "                     which tracked satellite the rotator and radio follow: the\n"
         "                     selected one (default), the lowest-numbered slot that is\n"
         "                     up, or the one highest in the sky; a change waits 30 s of\n"
         "                     track time after the last (also ORB21_LINK_FOLLOW)\n"
         "  --gpsd[=HOST:PORT] while a track runs, take the observer's latitude,\n"
         "                     longitude and height from gpsd (default localhost:2947);\n"
         "                     without a fix the stored observer is used\n"
         "  --help             show this text\n"
         "  --version          show the version\n";
}

std::string VersionText() { return "ORB21 2.1 (ORBITEER 2.1 for Linux)\n"; }

// Writes into o as it goes and resets nothing: values already there from the environment stay
// unless an argument replaces them, a repeated --display or --clock takes its last value, and
// after a false return o is partly filled. The installer uses this parser too, so a new option is
// accepted there as well.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (const std::string& arg : args) {
    // rfind from position 0 can match only at the start, so this is a prefix test. Anything
    // without two leading dashes, -x included, is kept as a plain argument in the order given.
    if (arg.rfind("--", 0) != 0) {
      o.arguments.push_back(arg);
      continue;
    }
    const std::size_t eq = arg.find('=');
    // The split is at the first '=', so --keys-text=a=b has the value a=b. Without an '=' eq is
    // npos, and substr then gives the whole argument as the name.
    const std::string name = arg.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? arg.substr(eq + 1) : std::string();
    // Whether a value is present is part of the match: --mono=1 does not match the --mono branch
    // and goes on down the chain, which ends in the unknown option error. --gpsd takes both forms.
    if (name == "--display" && has_value) {
      if (value == "auto") o.display = DisplayKind::kAuto;
      else if (value == "window") o.display = DisplayKind::kWindow;
      else if (value == "terminal") o.display = DisplayKind::kTerminal;
      else if (value == "headless") o.display = DisplayKind::kHeadless;
      else {
        error = "unknown display: " + value;
        return false;
      }
    } else if (name == "--keys" && has_value) {
      // The flag is separate from the text because --keys= gives an empty value and still counts
      // as given when Run checks for a headless display.
      o.keys_file = value;
      o.has_keys = true;
    } else if (name == "--keys-text" && has_value) {
      o.keys_text = value;
      o.has_keys = true;
    } else if (name == "--snap-dir" && has_value) {
      o.snap_dir = value;
    } else if (name == "--clock" && has_value) {
      platform::DateTime parsed;
      if (!platform::ParseIsoDateTime(value.c_str(), parsed)) {
        error = "bad --clock (want YYYY-MM-DDTHH:MM:SS[.hh]): " + value;
        return false;
      }
      // Only text that parsed is stored. ChooseDisplay parses it again, because the kind of
      // display decides how the clock is set and may come later on the command line.
      o.clock = value;
    } else if (name == "--fast-pace" && has_value) {
      if (!track::ParsePace(value, o.fast_pace)) {
        error = "bad --fast-pace (want 1 to " + std::to_string(track::kMaxPaceValue) +
                " steps a second, or max): " + value;
        return false;
      }
      // fast_pace holds kDefaultPace when nothing was given, so the value alone cannot show a
      // choice. Run needs the flag: a headless run without a pace is unlimited, while one with
      // --fast-pace=60 keeps to 60.
      o.has_fast_pace = true;
    } else if (name == "--marker-scale" && has_value) {
      if (value != "1" && value != "2") {
        error = "bad --marker-scale (want 1 or 2): " + value;
        return false;
      }
      o.marker_scale = value == "2" ? 2 : 1;
    } else if (name == "--printer" && has_value) {
      o.printer = value;
    } else if (name == "--mono" && !has_value) {
      o.monochrome = true;
    } else if (name == "--model" && has_value) {
      if (!observation::ModelFromName(value, o.model)) {
        error = "unknown model: " + value + " (--model=secular or --model=sgp4)";
        return false;
      }
      o.model_source = "--model";
    } else if (name == "--gpsd") {
      // Plain --gpsd and --gpsd= both hand over an empty value, so the default address is the
      // business of ParseGpsdAddress.
      if (!platform::gps::ParseGpsdAddress(value, o.gpsd_host, o.gpsd_port, error)) return false;
      o.gpsd = true;
    } else if (const hamlib::OptionResult link =
                   hamlib::ParseLinkOption(name, value, has_value, o.link, error);
               link != hamlib::OptionResult::kNotLink) {
      // kBad comes with its message in error. A link option that was taken needs nothing more, and
      // kNotLink never gets here but goes on to the tests below.
      if (link == hamlib::OptionResult::kBad) return false;
    } else if (name == "--help" && !has_value) {
      o.show_help = true;
    } else if (name == "--version" && !has_value) {
      o.show_version = true;
    } else {
      error = "unknown option: " + arg;
      return false;
    }
  }
  return true;
}

// Turns each variable into its command-line option and runs it through ParseLinkOption, so the
// environment and the command line accept the same values and fill the same o.link. The lookup is
// passed in, so a caller can supply settings without changing the process environment.
bool ApplyLinkEnvironment(const std::function<const char*(const char*)>& getenv, Options& o,
                          std::string& error) {
  for (const hamlib::LinkVariable& v : hamlib::LinkVariables()) {
    const char* value = getenv(v.variable);
    // A variable that is set but empty counts as not set.
    if (value == nullptr || *value == '\0') continue;
    std::string message;
    // Anything but kTaken is an error, kNotLink included, so every option name listed in
    // LinkVariables has to be one that ParseLinkOption knows.
    if (hamlib::ParseLinkOption(v.option, value, true, o.link, message) !=
        hamlib::OptionResult::kTaken) {
      error = std::string(v.variable) + ": " + message;
      return false;
    }
  }
  return true;
}

// Has to run before ParseOptions on the same Options, since whichever runs later wins. It stops at
// the first bad value, with the variable's settings before it already stored.
bool ApplyEnvironment(const std::function<const char*(const char*)>& getenv, Options& o,
                      std::string& error) {
  if (!ApplyLinkEnvironment(getenv, o, error)) return false;
  if (const char* pace = getenv("ORB21_FAST_PACE"); pace != nullptr && *pace != '\0') {
    if (!track::ParsePace(pace, o.fast_pace)) {
      error = std::string("ORB21_FAST_PACE: want 1 to ") + std::to_string(track::kMaxPaceValue) +
              " steps a second, or max: " + pace;
      return false;
    }
    o.has_fast_pace = true;
  }
  const char* model = getenv(observation::kModelVariable);
  if (!observation::ModelFromEnvironment(model, o.model, error)) return false;
  // Recorded only for a non-empty variable, so ModelNote can tell the environment from the
  // default. A later --model replaces both the model and this source.
  if (model != nullptr && *model != '\0') o.model_source = observation::kModelVariable;
  return true;
}

// Begins with a newline because Run appends it to the usage text. With --model=sgp4 it reads "this
// run uses SGP4 (sgp4), from --model."; an empty model_source reads "the default".
std::string ModelNote(const Options& o) {
  const std::string model =
      o.model == observation::OrbitModel::kSgp4 ? "SGP4 (sgp4)" : "the secular model (secular)";
  const std::string source = o.model_source.empty() ? "the default" : "from " + o.model_source;
  return "\nOrbit model: this run uses " + model + ", " + source + ".\n";
}

Program::Program() {
  WireServices();
  BuildMenus();
}

// Covers a Program that was never run or was left by an exception Run does not catch. Members are
// destroyed after this body, so the pointer is dropped while ui still exists.
Program::~Program() { ui::SetOutOfMemoryUi(nullptr); }

// Lets core call the views, graphics and help code through callbacks. The lambdas hold this, so
// they are valid only as long as this Program stays where it is; the class cannot be copied for
// that reason to matter elsewhere.
void Program::WireServices() {
  core.services.LoadViewParameters = [this] { views::LoadViewParameters(core, graphics); };
  core.services.ReserveImageBuffers = [this] {
    graphics::ReserveImageBuffers(platform.graphics, graphics);
  };
  core.services.LoadHelpFile = [this] { help::LoadHelpFile(ui, help); };
  core.services.ShowHelp = [this](int topic) { help::ShowHelp(ui, help, topic); };
  core.services.ShowGraphicsHelp = [this](int topic) {
    help::ShowGraphicsHelp(ui, help, topic);
  };
  core.services.InitGraphics = [this] { graphics::InitGraphics(platform); };
  core.services.CreateSatelliteMarkers = [this] {
    graphics::CreateSatelliteMarkers(platform.graphics, graphics);
  };
}

// A menu entry with its screen: the screen's files in its subsystem (listed in that folder's
// CMakeLists.txt), its help topic (ui/help_topics.h, with its page in data/HELP.TXT) and one
// line here.
void Program::BuildMenus() {
  // The entries pass this object's own members, so screens share state: SYSTEM and GRAPHICS work
  // on the same graphics, and GRAPHICS and TEXT on the same track, which holds the model and pace
  // Run has set.
  menus.menus = {
      {"SETUP",
       help::kTopicMainSetup,
       {{"OBSERVERS", help::kTopicSetupObservers, [this] { setup::ObserverEditor(core); }},
        {"SATELLITES", help::kTopicSetupSatellites, [this] { setup::SatelliteEditor(core); }}}},
      {"TRACK",
       help::kTopicMainTrack,
       {{"GRAPHICS", help::kTopicTrackGraphics,
         [this] { graphics::RunGraphicsTrack(core, graphics, track); }},
        {"TEXT", help::kTopicTrackText, [this] { track::TextTrack(core, track); }}}},
      {"CONFIGURE",
       help::kTopicMainConfigure,
       {{"SYSTEM", help::kTopicConfigureSystem,
         [this] { config::SystemConfiguration(core, graphics); }},
        {"PRINTER", help::kTopicConfigurePrinter, [this] { config::PrinterConfiguration(core); }},
        {"DISPLAY", help::kTopicConfigureDisplay, [this] { config::ColourConfiguration(core); }}}},
  };
  menus.quit_topic = help::kTopicMainQuit;
}

// Every display started by ChooseDisplay passes through here, headless or real. Ownership goes
// into wrap_display, which gives back the display to start; the test is needed because calling an
// empty std::function throws.
std::unique_ptr<platform::Display> Program::Wrapped(std::unique_ptr<platform::Display> display) {
  return wrap_display ? wrap_display(std::move(display)) : std::move(display);
}

bool Program::ChooseDisplay(const Options& o, std::string& error) {
  if (!o.clock.empty()) {
    // Headless runs simulate the clock from there; on a real display the clock starts there
    // and runs at real time.
    platform::DateTime start;
    // The result is not tested because ParseOptions stores o.clock only after the same parser has
    // accepted it.
    platform::ParseIsoDateTime(o.clock.c_str(), start);
    if (o.display == DisplayKind::kHeadless) {
      platform.clock.Simulate(platform::DateTimeToUtcCentiseconds(start));
    } else {
      platform.clock.Set(start, true);
    }
  }
  if (o.display == DisplayKind::kHeadless) {
    std::string script = o.keys_text;
    if (!o.keys_file.empty()) {
      std::string file_text;
      if (!platform::ReadKeyScriptFile(o.keys_file, file_text, error)) return false;
      // The file's keys come first, then those of --keys-text; the space keeps the last key of the
      // file apart from the first of the text.
      script = file_text + " " + script;
    }
    std::vector<platform::ScriptToken> tokens;
    if (!platform::ParseKeyScript(script, tokens, error)) return false;
    if (!platform::PrepareSnapDirectory(o.snap_dir, error)) return false;
    // Without --clock the simulated clock starts at the present time; with it, the time set above
    // is kept.
    if (!platform.clock.Simulated()) platform.clock.Simulate(platform.clock.NowCentiseconds());
    // A stalled printer is found on the simulated clock, so a run gives the same screens each
    // time.
    platform.printer.SetClock(
        [&clock = platform.clock] { return clock.NowCentiseconds() * 10; });
    return platform.StartDisplay(Wrapped(std::make_unique<platform::HeadlessDisplay>(
                                     platform.clock, std::move(tokens), o.snap_dir)),
                                 error);
  }
  // The devices a screen can be shown on, in the order auto tries them; --display=window or
  // --display=terminal takes that one alone, and never changes silently to another.
  struct Backend {
    DisplayKind kind;
    const char* name;  // for "cannot use the NAME: reason"
    std::unique_ptr<platform::Display> (*make)();
  };
  // The lambdas capture nothing and so convert to plain function pointers: the table can be
  // constexpr, and a display is made only when its turn comes.
  static constexpr Backend kBackends[] = {
      {DisplayKind::kWindow, "window", [] { return platform::MakeWindowDisplay(); }},
      {DisplayKind::kTerminal, "terminal", [] { return platform::MakeTerminalDisplay(); }},
  };
  std::string reasons;
  for (const Backend& backend : kBackends) {
    if (o.display != DisplayKind::kAuto && o.display != backend.kind) continue;
    std::string reason;
    if (platform.StartDisplay(Wrapped(backend.make()), reason)) return true;
    if (!reasons.empty()) reasons += "; ";
    // When auto finds neither usable, error names both, in the form "cannot use the window: A;
    // cannot use the terminal: B".
    reasons += std::string("cannot use the ") + backend.name + ": " + reason;
  }
  error = reasons;
  return false;
}

int Program::Run(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  // The order gives the command line the last word, and CheckUplinkSettings sees the merged link
  // settings. The || stops at the first failure, so error holds that one's message.
  if (!ApplyEnvironment([](const char* name) { return std::getenv(name); }, options, error) ||
      !ParseOptions(args, options, error) || !hamlib::CheckUplinkSettings(options.link, error)) {
    std::fprintf(stderr, "orb21: %s\n\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  // Comes after the merge so that ModelNote can name the model in effect, and before
  // EnterHomeDirectory so that asking for help creates no directory.
  if (options.show_help) {
    std::fputs((UsageText() + ModelNote(options) + HomeDirectoryNote()).c_str(), stdout);
    return 0;
  }
  if (options.show_version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  if (options.display != DisplayKind::kHeadless && options.has_keys) {
    std::fprintf(stderr, "orb21: --keys and --keys-text need --display=headless\n");
    return 2;
  }
  // May change the current directory and adjusts the paths in options to match, so it has to
  // precede the printer target, the absolute log paths and the reading of the key script.
  if (!EnterHomeDirectory(options, error)) {
    std::fprintf(stderr, "orb21: %s\n", error.c_str());
    return 2;
  }
  // An empty --printer= counts as not given and falls back to ORB21_PRINTER. With neither, the
  // printer keeps its own default target.
  if (!options.printer.empty()) {
    platform.printer.SetTarget(options.printer);
  } else if (const char* env = std::getenv("ORB21_PRINTER"); env && *env) {
    platform.printer.SetTarget(env);
  }
  platform.monochrome = options.monochrome;
  graphics.MarkerScale = options.marker_scale;
  track.Model = options.model;
  // Headless runs take one step per keyboard poll unless a pace is given, so key scripts see
  // the same steps as ever; a person watching gets one step per presented frame.
  track.FastPace = options.has_fast_pace                      ? options.fast_pace
                   : options.display == DisplayKind::kHeadless ? track::kUnlimitedPace
                                                               : track::kDefaultPace;
  // track.Link stays empty unless a link setting is active. The log path is made absolute now and
  // copied into the callback, so later lines go to the same file whatever the current directory is
  // by then.
  if (options.link.Any()) {
    // Why a daemon cannot be reached goes to the log, as a printer's failures do.
    const std::string log_path = std::filesystem::absolute(platform::kLogFileName).string();
    track.Link = std::make_shared<hamlib::TrackLink>(
        options.link, hamlib::LinkTimings{}, [log_path](const std::string& line) {
          platform::AppendLogLine(log_path, "link", line);
        });
  }
  // A satellite that --model=sgp4 cannot track with SGP4 is named in the log.
  track.Log = [log_path = std::filesystem::absolute(platform::kLogFileName).string()](
                  const std::string& line) { platform::AppendLogLine(log_path, "model", line); };
  // The library is loaded only on request, so a run without --gpsd does not need it. A failure
  // ends the run here, while stderr can still be read.
  if (options.gpsd) {
    if (!platform::gps::LoadGpsLibrary(error)) {
      std::fprintf(stderr, "orb21: --gpsd: %s\n", error.c_str());
      return 2;
    }
    track.Gps.Reader =
        std::make_shared<platform::gps::GpsReader>(options.gpsd_host, options.gpsd_port);
  }
  core.arguments = options.arguments;
  if (!ChooseDisplay(options, error)) {
    std::fprintf(stderr, "orb21: %s\n", error.c_str());
    return 2;
  }

  // Stands when MainMenu returns normally; an exit from deeper down arrives as a ProgramExit with
  // its own code.
  int exit_code = 0;
  bool keep_text = true;  // the closing screen stays, as it did when the program ended
  try {
    ui::InitWindows(ui);
    ui::InitGlobals(ui);
    core::LoadData(core, core::LoadSelector::kNew);
    core::MainMenu(core, menus);
  } catch (const platform::ProgramExit& end) {
    exit_code = end.exit_code;
    keep_text = end.keep_text;
  } catch (const ui::OutOfMemoryExit&) {
    // Running out of memory ends the run with 0 and keeps the text on screen, where orb21-install
    // returns a code of its own.
    exit_code = 0;
    keep_text = true;
  }
  // Done before the graphics and the display are closed, so a failed allocation in that clean-up
  // throws std::bad_alloc instead of calling a handler from this run.
  std::set_new_handler(nullptr);
  ui::SetOutOfMemoryUi(nullptr);
  // The end of the run shuts the graphics interface down, however the run ended.
  if (platform.graphics.Initialised()) platform.graphics.CloseGraph();
  // Comes after CloseGraph, which still works through the platform.
  platform.Shutdown(keep_text);
  return exit_code;
}

}  // namespace orb::app
