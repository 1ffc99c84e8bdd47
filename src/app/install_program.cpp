/*
 * Runs one installer session from the argument list to the exit code. The options go through the
 * same parser as those of orb21, the display is started through host, and the installer's screens
 * then work on host.ui and state until they return or throw. Bad usage and a display that cannot
 * start return 2 before any window is set up; returns and caught exits after that share one
 * clean-up, so the display is shut down before the code is given back.
 */
#include "app/install_program.h"

#include <cstdio>
#include <new>

#include "ui/globals.h"

namespace orb::app {

std::string InstallUsageText() {
  return "Usage: orb21-install [--display=auto|window|terminal|headless] [options]\n"
         "                     [PROGRAM-PATH [DATA-PATH [MAPS-PATH]]]\n"
         "\n"
         "Installs ORB21 into a program directory, a data directory and a maps/globes\n"
         "directory, creating them when asked, and writes a first SYSTEM.DEF into the\n"
         "program directory. Paths not given are asked for. The distribution archives\n"
         "program.exe and graphics.exe are taken from the current directory; catalogues\n"
         "already in the data directory are kept.\n"
         "\n"
         "Options:\n"
         "  --display=KIND     auto (default), window, terminal or headless\n"
         "  --keys=FILE        headless: read the key script from FILE\n"
         "  --keys-text=TEXT   headless: the key script itself\n"
         "  --snap-dir=DIR     headless: where snap=NAME screens and end.txt are written\n"
         "  --mono             emulate the monochrome display adapter\n"
         "  --help             show this text\n"
         "  --version          show the version\n"
         "\n"
         "Exit status:\n"
         "  0  installed (INSTALLATION COMPLETE! and SYSTEM.DEF written)\n"
         "  1  ended by ESC in a path field\n"
         "  2  bad usage, or the display could not start\n"
         "  3  headless: the key script was used up\n"
         "  4  a directory could not be created\n"
         "  5  an archive could not be started, was damaged or could not place its files\n"
         "  6  the files were placed but SYSTEM.DEF was not written\n"
         "  7  out of memory\n";
}

int InstallProgram::Run(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  // Unlike Program::Run, this does not read the environment, so ORB21_FAST_PACE and the link
  // variables never reach these options.
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "orb21-install: %s\n\n%s", error.c_str(), InstallUsageText().c_str());
    return 2;
  }
  if (options.show_help) {
    std::fputs(InstallUsageText().c_str(), stdout);
    return 0;
  }
  if (options.show_version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // kAuto is refused as well: --keys=FILE without --display=headless returns 2.
  if (options.display != DisplayKind::kHeadless && options.has_keys) {
    std::fprintf(stderr, "orb21-install: --keys and --keys-text need --display=headless\n");
    return 2;
  }
  platform::Platform& platform = host.platform;
  platform.monochrome = options.monochrome;
  if (!host.StartDisplay(options, error)) {
    std::fprintf(stderr, "orb21-install: %s\n", error.c_str());
    return 2;
  }
  int exit_code = install::kInstalled;
  try {
    ui::InitWindows(host.ui);
    ui::InitGlobals(host.ui);
    // The result replaces the starting value, so kInstalled is given back only when RunInstaller
    // itself returned it.
    exit_code = install::RunInstaller(host.ui, state, options.arguments);
  } catch (const platform::ProgramExit& end) {
    // Only the installer's own end installs: any other end with 0 (a closed window given up
    // on) installed nothing.
    exit_code = end.exit_code != 0 ? end.exit_code : install::kStoppedByUser;
  } catch (const ui::OutOfMemoryExit&) {
    exit_code = install::kOutOfMemory;
  }
  // The new-handler is process-wide. With none set, a failed allocation during the shutdown throws
  // std::bad_alloc instead of calling a handler left from this run.
  std::set_new_handler(nullptr);
  ui::SetOutOfMemoryUi(nullptr);
  // The last screen (complete, or why not) stays readable once the display is gone.
  platform.Shutdown(true);
  return exit_code;
}

}  // namespace orb::app
