// The installer: establishes the program, data and maps/globes directories (creating them when
// asked), has the distribution archives place the package's files there and writes a first
// SYSTEM.DEF into the program directory.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orb::ui {
struct Ui;
}

namespace orb::install {

// The file names the archives are started by, looked up in the current directory.
inline constexpr std::string_view kProgramArchive = "PROGRAM.exe";
inline constexpr std::string_view kProgramArchiveAgain = "program.exe";
inline constexpr std::string_view kGraphicsArchive = "graphics.exe";
// The files of the program archive that go into the program directory, and those that go into
// the data directory (never over catalogues that are there already).
inline constexpr std::array<std::string_view, 3> kProgramFiles = {"orb21", "HELP.TXT",
                                                                  "USERGIDE.DOC"};
inline constexpr std::string_view kDataFiles = "*.DAT";

inline constexpr int kMaxPathChars = 79;   // the longest path the installer takes
inline constexpr int kPathFieldChars = 30; // the path field, and a path in SYSTEM.DEF

// How the installer ends. Every end without an installation is non-zero.
enum ExitCode : int {
  kInstalled = 0,           // INSTALLATION COMPLETE! and SYSTEM.DEF written
  kStoppedByUser = 1,       // ESC in a path field
  kBadUsage = 2,            // options not understood, or the display could not start
  kScriptUsedUp = 3,        // headless runs: the key script ended while a key was asked for
  kNoDirectory = 4,         // a directory could not be created
  kArchiveFailed = 5,       // an archive could not be started, was damaged or placed nothing
  kSettingsNotWritten = 6,  // the files are placed but SYSTEM.DEF could not be written
  kOutOfMemory = 7,
};

struct InstallerState {
  std::string program_path;
  std::string data_path;
  std::string maps_path;
};

// Runs the installer top to bottom with its command-line parameters (program, data and
// maps/globes paths, all optional). Gives kInstalled, or kSettingsNotWritten when SYSTEM.DEF was
// given up after the files were placed (the completion screen still shows). Every early end
// leaves through platform::ProgramExit with its ExitCode and the screen kept.
int RunInstaller(ui::Ui& ui, InstallerState& state, const std::vector<std::string>& parameters);

// A path without its one final separator ('\' or '/'); a lone separator stays.
std::string WithoutFinalSeparator(std::string_view path);
// A path that is not empty and does not end in a separator gets '/' appended.
std::string WithFinalSeparator(std::string_view path);
// Whether the directory is there: a file can be created in it, or creating one failed for any
// reason other than a missing path.
bool ProbePath(std::string_view path);
// The form a path takes in SYSTEM.DEF, which ORB21 reads from the program directory: an
// absolute path as given; a path relative to the installer's current directory made relative
// to the program directory when it lies inside it, else absolute. Ends in '/' unless empty.
std::string PathSeenFromProgram(std::string_view path, std::string_view program_path);
// The form SYSTEM.DEF holds: PathSeenFromProgram's, or for a relative path outside the program
// directory whose absolute form the settings cannot hold, the relative form that climbs out of
// the program directory ("../maps/").
std::string PathInTheSettings(std::string_view path, std::string_view program_path);
// Whether SYSTEM.DEF can hold that form whole (kPathFieldChars).
bool FitsTheSettings(std::string_view path, std::string_view program_path);

// The installer's file error dialog: false for 0; otherwise shows the error in the attention
// window. Numbers 2 and 3 wait for a key (ESC sets AbortRequested) and give true; the others
// end the installer with the message left on the screen.
bool InstallErrorDialog(ui::Ui& ui, std::string_view file_name, int number);

}  // namespace orb::install
