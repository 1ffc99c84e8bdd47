// Where ORB21 keeps its files once installed. ORB21 reads and writes them in its directory, as
// the screens assume; an installed ORB21 picks that directory so that starting it anywhere
// works and never leaves settings in unrelated directories.
#pragma once

#include <filesystem>
#include <string>

namespace orb::app {

struct HomeEnvironment {
  std::string orb21_home;     // $ORB21_HOME
  std::string xdg_data_home;  // $XDG_DATA_HOME
  std::string home;           // $HOME
  static HomeEnvironment FromProcess();
};

enum class HomeSource { kCurrent, kOrb21Home, kXdgDataHome };

struct HomeChoice {
  std::filesystem::path directory;
  HomeSource source = HomeSource::kCurrent;
};

// The directory an installed ORB21 works in: the current one when it holds ORB21's files
// (SYSTEM.DEF or HELP.TXT, in any case), else $ORB21_HOME, else $XDG_DATA_HOME/orb21 (an
// absolute $XDG_DATA_HOME; otherwise $HOME/.local/share/orb21).
HomeChoice ChooseHomeDirectory(const std::filesystem::path& current, const HomeEnvironment& env);

// The installed share directory (help text, sample catalogues, maps) beside this program:
// empty when the program does not run from an installation (a build tree).
std::filesystem::path InstalledShareDirectory();

// Makes the chosen directory ready: created when missing, and when it does not yet hold ORB21's
// files, given those of share that it lacks (nothing of the user's is overwritten). False with
// the reason when that fails.
bool PrepareHomeDirectory(const std::filesystem::path& directory,
                          const std::filesystem::path& share, std::string& error);

struct Options;

// For an installed ORB21: chooses, prepares and enters its directory; the files the options
// name (key script, snapshot directory, printer file) stay where they were meant, relative to
// the directory orb21 was started in. Without an installation the current directory stays.
// False with the reason when the directory cannot be used.
bool EnterHomeDirectory(Options& options, std::string& error);

// The line of --help that says which directory is used, and why.
std::string HomeDirectoryNote();

}  // namespace orb::app
