/*
 * Picks, fills and enters the directory the program works in. EnterHomeDirectory first looks for
 * the installed share directory relative to the running executable; without one it changes
 * nothing. Otherwise it chooses a directory from the current one and the environment, pins
 * relative file names in the options to the starting directory, copies in what is lacking and only
 * then changes directory. Failures come back as false with a reason in error. HomeDirectoryNote
 * makes the same choice for the help text but creates and enters nothing.
 */
#include "app/home_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "app/program.h"
#include "platform/dos/dos_file.h"

#ifndef ORB21_INSTALL_BINDIR
// Only the position of the two directories relative to each other matters, so an installation can
// be moved as a whole.
#define ORB21_INSTALL_BINDIR "bin"
#endif
#ifndef ORB21_INSTALL_DATADIR
#define ORB21_INSTALL_DATADIR "share"
#endif

namespace orb::app {

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both give an empty string, so the choice below treats them
// alike.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Either file alone is enough to mark a directory as one of ORB21's.
bool HoldsOrb21Files(const fs::path& directory) {
  const std::string dir = directory.string() + "/";
  return platform::EntryExists(dir + "SYSTEM.DEF") || platform::EntryExists(dir + "HELP.TXT");
}

}  // namespace

HomeEnvironment HomeEnvironment::FromProcess() {
  return {Env("ORB21_HOME"), Env("XDG_DATA_HOME"), Env("HOME")};
}

HomeChoice ChooseHomeDirectory(const fs::path& current, const HomeEnvironment& env) {
  if (HoldsOrb21Files(current)) return {current, HomeSource::kCurrent};
  if (!env.orb21_home.empty()) return {fs::path(env.orb21_home), HomeSource::kOrb21Home};
  // A relative $XDG_DATA_HOME is to be ignored.
  if (!env.xdg_data_home.empty() && env.xdg_data_home.front() == '/') {
    return {fs::path(env.xdg_data_home) / "orb21", HomeSource::kXdgDataHome};
  }
  // Without $HOME the result is /.local/share/orb21, still an absolute path.
  const fs::path home = env.home.empty() ? fs::path("/") : fs::path(env.home);
  return {home / ".local/share/orb21", HomeSource::kXdgDataHome};
}

fs::path InstalledShareDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // /prefix is never looked up on disk; it only gives both settings a common root. With bin and
  // share the relative step is ../share, so an executable at /usr/bin/orb21 leads to
  // /usr/share/orb21.
  const fs::path bindir = fs::path("/prefix") / ORB21_INSTALL_BINDIR;
  const fs::path datadir = fs::path("/prefix") / ORB21_INSTALL_DATADIR;
  const fs::path share = exe.parent_path() / datadir.lexically_relative(bindir) / "orb21";
  if (!fs::is_regular_file(share / "HELP.TXT", ec)) return {};
  return share.lexically_normal();
}

bool PrepareHomeDirectory(const fs::path& directory, const fs::path& share, std::string& error) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  // The outcome decides, not the error code of the creation: a directory that was already there is
  // fine, a plain file of that name is not.
  if (!fs::is_directory(directory, ec)) {
    error = "cannot make the directory " + directory.string();
    return false;
  }
  // A directory already marked is not topped up, so a sample file the user deleted does not return
  // while SYSTEM.DEF or HELP.TXT is there.
  if (HoldsOrb21Files(directory) || share.empty()) return true;
  for (const auto& entry : fs::directory_iterator(share, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = directory / entry.path().filename();
    if (fs::exists(target, ec)) continue;
    fs::copy_file(entry.path(), target, ec);
    if (ec) {
      error = "cannot copy " + entry.path().string() + " to " + directory.string() + ": " +
              ec.message();
      return false;
    }
    // The copies are the user's own files from now on, whatever the installed modes were.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
  }
  if (ec) {
    error = "cannot read " + share.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool EnterHomeDirectory(Options& options, std::string& error) {
  const fs::path share = InstalledShareDirectory();
  if (share.empty()) return true;
  std::error_code ec;
  const fs::path started_in = fs::current_path(ec);
  const HomeChoice choice = ChooseHomeDirectory(started_in, HomeEnvironment::FromProcess());
  if (choice.source == HomeSource::kCurrent) return true;
  // Started in /work, a name out.prn becomes /work/out.prn. Empty names, absolute paths and
  // printer commands beginning with | are left as they are. This has to use started_in, taken
  // before the chdir below.
  auto keep_place = [&](std::string& name) {
    if (!name.empty() && name.front() != '/' && name.front() != '|') {
      name = (started_in / name).lexically_normal().string();
    }
  };
  keep_place(options.keys_file);
  keep_place(options.snap_dir);
  keep_place(options.printer);
  if (!PrepareHomeDirectory(choice.directory, share, error)) return false;
  if (::chdir(choice.directory.c_str()) != 0) {
    error = "cannot enter the directory " + choice.directory.string();
    return false;
  }
  return true;
}

std::string HomeDirectoryNote() {
  std::string text =
      "\nFiles: ORB21 reads and writes its settings, help and catalogues in its\n"
      "directory: the current one when it holds SYSTEM.DEF or HELP.TXT, else\n"
      "$ORB21_HOME, else $XDG_DATA_HOME/orb21 (~/.local/share/orb21), made on first\n"
      "run from the installed files.";
  const fs::path share = InstalledShareDirectory();
  std::error_code ec;
  if (share.empty()) {
    text += "\nThis copy is not installed: it always uses the current directory.\n";
    return text;
  }
  const HomeChoice choice = ChooseHomeDirectory(fs::current_path(ec), HomeEnvironment::FromProcess());
  text += "\nStarted here it uses " + choice.directory.string() + ".\n";
  return text;
}

}  // namespace orb::app
