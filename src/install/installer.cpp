#include "install/installer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <system_error>

#include "core/record_codec.h"
#include "core/records.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/program_start.h"
#include "ui/attention.h"
#include "ui/error_dialog.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace orb::install {

namespace {

// DefineInstallerWindows must have run before a window is opened by one of these numbers.
constexpr int kMainWindow = 8;
constexpr int kCreateWindow = 104;
constexpr int kAttentionWindow = 250;
// One less than the 61 screen columns the main window spans, 10 to 70; the underscore rule in
// OpenMainWindow adds that one back.
constexpr int kMainColumns = 60;
constexpr int kDialogColumns = 68;
constexpr std::string_view kProductName = "ORBITEER 2.1";
constexpr std::string_view kEnterKey = "<\xC4\xD9";  // <─┘

// Both forms count, since a path may be typed with either one while this code itself appends '/'.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The banner of the title screen: ORBITEER in the shaded block from column 15 on rows 2-6, the
// version in the light block on rows 7-12 with a few stars scattered round it.
std::array<std::string, 11> BannerLines() {
  static constexpr std::array<std::array<const char*, 5>, 8> kLetters = {{
      {"#####", "#...#", "#...#", "#...#", "#####"},  // O
      {"####.", "#...#", "####.", "#..#.", "#...#"},  // R
      {"####.", "#...#", "####.", "#...#", "####."},  // B
      {"#####", "..#..", "..#..", "..#..", "#####"},  // I
      {"#####", "..#..", "..#..", "..#..", "..#.."},  // T
      {"#####", "#....", "####.", "#....", "#####"},  // E
      {"#####", "#....", "####.", "#....", "#####"},  // E
      {"####.", "#...#", "####.", "#..#.", "#...#"},  // R
  }};
  static constexpr std::array<const char*, 6> kVersion = {
      "#####     ..##.", "....#     .###.", "#####     ..##.",
      "#....     ..##.", "#....     ..##.", "#####  #  #####"};
  // Five lines of letters followed by six of version. TitleScreen writes them from row 2 on, so
  // index 0 is row 2 and index 5 is row 7.
  std::array<std::string, 11> lines;
  for (std::string& line : lines) line.assign(80, ' ');
  for (int row = 0; row < 5; ++row) {
    for (std::size_t letter = 0; letter < kLetters.size(); ++letter) {
      for (int x = 0; x < 5; ++x) {
        // A letter takes five cells and a gap of one, hence the step of 6 from index 14. The third
        // letter starts at 14 + 2 * 6 = 26, which is column 27, and the eighth ends at index 60,
        // well inside the 80 blanks.
        if (kLetters[letter][row][x] == '#') lines[row][14 + letter * 6 + x] = '\xB1';
      }
    }
  }
  for (int row = 0; row < 6; ++row) {
    for (int x = 0; x < 15; ++x) {
      if (kVersion[row][x] == '#') lines[5 + row][51 + x] = '\xB0';
    }
  }
  // Pairs of a column counted from 1 and a line counted from 0 within the version block: {19, 0}
  // sets lines[5][18], seen on row 7, column 19. The columns keep clear of 52 to 66, where the
  // version digits are drawn.
  static constexpr std::array<std::pair<int, int>, 7> kStars = {
      {{19, 0}, {43, 1}, {8, 2}, {33, 3}, {71, 2}, {26, 5}, {75, 4}}};
  for (const auto& [column, line] : kStars) lines[5 + line][column - 1] = '.';
  // Drops the blanks after the last drawn cell. On an entirely blank line npos + 1 would wrap to 0
  // and empty it, so no special case is needed.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

void TitleScreen(ui::Ui& ui) {
  auto& screen = ui.screen;
  ui::SelectWindow(ui, 0);
  screen.SetTextAttr(ui.colors.NormalOnScreen());
  screen.ClearScreen();
  // The banner's layout depends on this starting row; moving it shifts the letters, the version
  // and the stars together.
  screen.GotoXY(1, 2);
  for (const std::string& line : BannerLines()) screen.WriteLn(line);
  for (int i = 0; i < 3; ++i) screen.WriteLn();
  screen.GotoXY(2, 25);
  screen.Write(std::string(kProductName) + " Installation Program");
}

void DefineInstallerWindows(ui::Ui& ui) {
  const ui::ColorSet& c = ui.colors;
  constexpr std::uint8_t kStyle = ui::kClearOnOpen | ui::kSaveUnder | ui::kTextOnBorder;
  ui::DefineWindowPair(ui, {.number = kMainWindow, .left = 10, .top = 13, .right = 70,
                            .bottom = 23, .fill_attr = c.Normal(), .top_title_attr = c.Title(),
                            .style = kStyle});
  ui::DefineWindowPair(ui, {.number = kCreateWindow, .left = 5, .top = 5, .right = 65,
                            .bottom = 12, .fill_attr = c.Normal(), .top_title_attr = c.Title(),
                            .style = kStyle});
  ui::DefineWindowPair(ui, {.number = kAttentionWindow, .left = 5, .top = 10, .right = 75,
                            .bottom = 20, .fill_attr = c.Error(), .frame = ui::kDoubleFrame,
                            .frame_attr = c.Error(),
                            .top_title = " *** ATTENTION - A PROBLEM EXISTS *** ",
                            .top_title_attr = c.Error(), .top_align = ui::TitleAlign::kCentre,
                            .style = ui::kClearOnOpen | ui::kSaveUnder | ui::kBordered});
}

void OpenMainWindow(ui::Ui& ui) {
  auto& screen = ui.screen;
  ui::OpenWindowPair(ui, kMainWindow);
  screen.SetTextAttr(ui.colors.Normal());
  screen.ClearScreen();
  screen.SetTextAttr(ui.colors.Title());
  screen.GotoXY(1, 1);
  screen.Write(ui::CentreText("ORBITEER 2.1  INSTALLATION PROGRAM", kMainColumns));
  screen.GotoXY(1, 2);
  screen.Write(std::string(kMainColumns + 1, '_'));
  screen.SetTextAttr(ui.colors.Normal());
}

// Row 5 is cleared first because the prompts differ in length, and a short one would otherwise
// leave the tail of a longer one behind it.
void Prompt(ui::Ui& ui, std::string_view text) {
  ui.screen.GotoXY(1, 5);
  ui.screen.ClearToEndOfLine();
  ui.screen.GotoXY(2, 5);
  ui.screen.Write(text);
}

// An early end of the installer, with its exit code; the screen is left as it stands.
[[noreturn]] void EndInstaller(ui::Ui& ui, ExitCode code) { ui.platform.EndProgram(code, true); }

// The columns of window 8 from the path field on: a long path is shown no further.
constexpr int kPathShownChars = kMainColumns + 1 - 9;

// Offers to create a missing directory; true when it was made, false when the user chose to
// enter the path again. A directory that cannot be made ends the installer.
bool OfferToCreate(ui::Ui& ui, const std::string& path) {
  auto& screen = ui.screen;
  const int remembered = ui::CurrentWindow(ui);
  const std::uint8_t colour = screen.TextAttr();
  ui::OpenWindowPair(ui, kCreateWindow);
  screen.SetTextAttr(ui.colors.Error());
  screen.GotoXY(1, 3);
  screen.Write("    THE PATH YOU SPECIFIED DOESN'T EXIST...");
  screen.SetTextAttr(ui.colors.Normal());
  screen.GotoXY(1, 4);
  screen.Write("    PRESS " + std::string(kEnterKey) + " TO CREATE IT NOW,  OR 'ESC' TO REENTER IT.");
  ui.AbortRequested = false;
  ui::CommandCode command = ui::cmd::kNone;
  do {
    ui::ReadCommandKey(ui, command);
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  bool created = false;
  if (!ui.AbortRequested) {
    screen.GotoXY(1, 6);
    screen.Write("       CREATING PATH...");
    if (platform::MakeDirectory(path) != 0) {
      screen.SetTextAttr(ui.colors.Error());
      screen.GotoXY(1, 7);
      screen.Write("        COULDN'T CREATE THE PATH EITHER...");
      screen.SetTextAttr(ui.colors.Normal());
      screen.GotoXY(1, 8);
      screen.Write("        HAVE TO TERMINATE THE INSTALLATION PROGRAM.");
      EndInstaller(ui, kNoDirectory);
    }
    created = true;
  }
  ui::CloseWindowPair(ui, kCreateWindow);
  ui::SelectWindow(ui, remembered);
  screen.SetTextAttr(colour);
  return created;
}

// The refusal of a path the settings (or the installer) cannot hold whole.
void PathTooLong(ui::Ui& ui) {
  ui::ShowAttention(ui, {"THE PATH YOU IDENTIFIED IS TOO LONG", "PRESS RETURN TO TRY AGAIN..."},
                    6);
}

// Whether the installer keeps the path whole: every path at most kMaxPathChars, and what
// SYSTEM.DEF will hold of it within its field.
using PathFits = std::function<bool(const std::string&)>;

bool WithinTheInstaller(const std::string& path) {
  return WithoutFinalSeparator(path).size() <= static_cast<std::size_t>(kMaxPathChars);
}

// The path field on row 7, repeated until the path names a directory that is there (or was
// made) and fits. ESC ends the installer. A path longer than the field (a proposal beneath a
// long program path, or one from the command line) is kept whole unless it is edited.
void EnterPath(ui::Ui& ui, std::string& path, const PathFits& fits) {
  auto& screen = ui.screen;
  auto show = [&](const std::string& text, std::size_t cleared) {
    screen.GotoXY(10, 7);
    ui::WriteSpaces(ui, static_cast<int>(cleared));
    screen.GotoXY(10, 7);
    screen.Write(std::string_view(text).substr(0, kPathShownChars));
  };
  auto shown_width = [](const std::string& text) {
    return std::clamp<std::size_t>(text.size(), kPathFieldChars, kPathShownChars);
  };
  for (;;) {
    const std::uint8_t colour = screen.TextAttr();
    screen.SetTextAttr(ui.colors.Highlight());
    screen.GotoXY(1, 10);
    screen.ClearToEndOfLine();
    screen.Write(ui::CentreText(
        "ENTER THE DRIVE AND SUBDIRECTORY   PRESS " + std::string(kEnterKey) + " TO ACCEPT",
        kMainColumns));
    ui::SetCursorHidden(ui, false);
    screen.SetTextAttr(ui.colors.DataEntry());
    screen.GotoXY(1, 7);
    screen.Write(" PATH: ");
    show(path, kPathFieldChars);

    ui.AbortRequested = false;
    ui::CommandCode exit_command = ui::cmd::kNone;
    screen.GotoXY(10, 7);
    std::string edited = path;
    ui::EditField(ui, edited, kPathFieldChars, ui::CharRange(' ', 'z'), exit_command);
    if (ui.AbortRequested) EndInstaller(ui, kStoppedByUser);
    const std::size_t cleared = shown_width(path);
    // What comes back as it was shown is the path offered, whole.
    if (edited != path.substr(0, kPathFieldChars)) path = ui::RemoveBlanks(edited);

    screen.SetTextAttr(ui.colors.Highlight());
    show(path, cleared);
    screen.GotoXY(1, 10);
    screen.ClearToEndOfLine();
    screen.SetTextAttr(colour);
    ui::SetCursorHidden(ui, true);
    if (!WithinTheInstaller(path) || !fits(path)) {
      PathTooLong(ui);
      continue;
    }
    if (ProbePath(path) || OfferToCreate(ui, path)) return;
  }
}

// A path proposed under the program directory; beside an empty program path (the current
// directory) the proposal is relative too, never the root of the file system.
std::string Beneath(const std::string& program_path, std::string_view name) {
  if (program_path.empty()) return std::string(name);
  // With "C:\ORB" and "data" this gives "C:\ORB/data"; a program path that already ends in a
  // separator gets no second one.
  return WithFinalSeparator(program_path) + std::string(name);
}

void EstablishPaths(ui::Ui& ui, InstallerState& s, const std::vector<std::string>& params) {
  auto parameter = [&](std::size_t i) { return WithoutFinalSeparator(params[i]); };
  const PathFits any_length = [](const std::string&) { return true; };
  // The data and maps paths are stored in SYSTEM.DEF as seen from the program directory.
  const PathFits in_the_settings = [&](const std::string& path) {
    return FitsTheSettings(path, s.program_path);
  };
  if (params.empty()) {
    Prompt(ui, "PLEASE ENTER PROGRAM PATH:    ");
    EnterPath(ui, s.program_path, any_length);
    Prompt(ui, "PLEASE ENTER DATA PATH:       ");
    s.data_path = Beneath(s.program_path, "data");
    EnterPath(ui, s.data_path, in_the_settings);
    Prompt(ui, "PLEASE ENTER MAPS/GLOBES PATH:");
    s.maps_path = Beneath(s.program_path, "graphics");
    EnterPath(ui, s.maps_path, in_the_settings);
  } else {
    // A path given on the command line is kept whole: one too long is refused and asked for
    // again, as one that is missing is corrected.
    auto given = [&](std::size_t index, std::string& path, std::string_view missing,
                     std::string_view ask, const PathFits& fits) {
      path = parameter(index);
      if (!WithinTheInstaller(path) || !fits(path)) {
        PathTooLong(ui);
        Prompt(ui, ask);
        EnterPath(ui, path, fits);
      } else if (!ProbePath(path)) {
        Prompt(ui, missing);
        EnterPath(ui, path, fits);
      }
    };
    given(0, s.program_path, "COULDN'T FIND THE PROGRAM PATH SPECIFIED...PLEASE CORRECT:",
          "PLEASE ENTER PROGRAM PATH:    ", any_length);
    // One not given is proposed beneath the program path.
    auto given_or_proposed = [&](std::size_t index, std::string& path, std::string_view missing,
                                 std::string_view ask, std::string_view beneath) {
      if (params.size() > index) {
        given(index, path, missing, ask, in_the_settings);
      } else {
        Prompt(ui, ask);
        path = Beneath(s.program_path, beneath);
        EnterPath(ui, path, in_the_settings);
      }
    };
    given_or_proposed(1, s.data_path, "COULDN'T FIND THE DATA PATH SPECIFIED...PLEASE CORRECT:",
                      "PLEASE ENTER THE DATA PATH:     ", "data");
    given_or_proposed(2, s.maps_path,
                      "COULDN'T FIND THE MAPS/GLOBES PATH SPECIFIED...PLEASE CORRECT:",
                      "PLEASE ENTER THE MAPS/GLOBES PATH:", "graphics");
  }
  s.program_path = WithFinalSeparator(s.program_path);
  s.data_path = WithFinalSeparator(s.data_path);
  s.maps_path = WithFinalSeparator(s.maps_path);
}

// Starts one archive; its output shows below what is on the screen. A start that fails, or an
// archive that started but placed nothing (it has said why), ends the installer.
void RunArchive(ui::Ui& ui, std::string_view file, const std::vector<std::string>& arguments) {
  auto& screen = ui.screen;
  std::string output;
  int exit_code = 0;
  const int error = platform::StartProgram(file, arguments, output, exit_code);
  std::size_t from = 0;
  while (from < output.size()) {
    std::size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    screen.WriteLn(std::string_view(output).substr(from, end - from));
    from = end + 1;
  }
  if (error != 0) {
    screen.WriteLn();
    screen.WriteLn("DOS ERROR # " + std::to_string(error) + " ENCOUNTERED DURING INSTALLATION...");
    screen.WriteLn("INSTALLATION NOT COMPLETE.");
    EndInstaller(ui, kArchiveFailed);
  }
  if (exit_code != 0) {
    screen.WriteLn();
    screen.WriteLn("INSTALLATION NOT COMPLETE.");
    EndInstaller(ui, kArchiveFailed);
  }
}

void InstallPackageFiles(ui::Ui& ui, const InstallerState& s) {
  auto& screen = ui.screen;
  ui::CloseWindowPair(ui, kMainWindow);
  ui::SelectWindow(ui, 0);
  screen.ClearScreen();
  screen.GotoXY(1, 1);
  screen.WriteLn("INSTALLING " + std::string(kProductName) + " FILES NOW. PLEASE STAND BY...");
  // An empty path (the current directory) still takes its place among the arguments; a path
  // found by the probe in another case is passed as it is spelled on the disk.
  auto target = [](const std::string& path) {
    return path.empty() ? std::string("./") : platform::ResolvePath(path);
  };
  std::vector<std::string> program_files(kProgramFiles.begin(), kProgramFiles.end());
  // Both archives are checked whole, and for the files asked of them, before a first file is
  // written: a damaged copy of either installs nothing. The checks say nothing when all is well.
  std::vector<std::string> check = {"--check", std::string(kDataFiles)};
  check.insert(check.end(), program_files.begin(), program_files.end());
  RunArchive(ui, kProgramArchive, check);
  RunArchive(ui, kGraphicsArchive, {"--check"});
  // Catalogues that are there already are the user's: the samples never replace them.
  RunArchive(ui, kProgramArchive, {"--keep-existing", target(s.data_path), std::string(kDataFiles)});
  program_files.insert(program_files.begin(), target(s.program_path));
  RunArchive(ui, kProgramArchiveAgain, program_files);
  RunArchive(ui, kGraphicsArchive, {target(s.maps_path)});
}

core::SystemDefaults FirstSettings(const InstallerState& s) {
  using namespace std::string_literals;
  core::SystemDefaults d;
  d.cpi12_on = "\x1B\x4D";
  d.cpi12_off = "\x1B\x50";
  d.double_width_on = "\x1B\x57\x01";
  d.double_width_off = "\x1B\x57\x00"s;
  d.bold_on = "\x1B\x45";
  d.bold_off = "\x1B\x46";
  d.reset = "\x1B\x40";
  d.form_feed = "\x0C";
  d.metric = 1;
  d.utc = 1;
  // Both were refused at their prompts unless they fit whole.
  const std::string program = platform::ResolvePath(s.program_path);
  d.map_path = PathInTheSettings(platform::ResolvePath(s.maps_path), program);
  d.data_path = PathInTheSettings(platform::ResolvePath(s.data_path), program);
  return d;
}

// One step of writing SYSTEM.DEF, repeated while the dialog reports its error and the user
// has not given up; false once the user has.
bool InstallStep(ui::Ui& ui, const std::string& name, const std::function<int()>& step) {
  // A flag already set skips the step altogether, so it must be cleared before the first one.
  if (ui.AbortRequested) return false;
  for (;;) {
    // The dialog gives false for number 0, which ends the step as done. After error 3 it waits for
    // a key: ESC gives up, another key runs the step again.
    if (!InstallErrorDialog(ui, name, step())) return true;
    if (ui.AbortRequested) return false;
  }
}

// The settings a reinstall keeps: the record of a SYSTEM.DEF already in the program directory
// (its observer, map, globe, satellites, measures and printer codes are the user's), with the
// paths of this installation. A missing or unreadable one gives the first settings.
core::SystemDefaults SettingsToWrite(const std::string& name, const InstallerState& s) {
  const core::SystemDefaults first = FirstSettings(s);
  platform::DosFile file;
  std::array<std::uint8_t, core::kSystemDefaultsBytes> record{};
  if (file.Assign(name) != 0 || file.Reset(record.size()) != 0 ||
      file.ReadRecord(record.data()) != 0) {
    return first;
  }
  core::SystemDefaults kept = core::DecodeSystemDefaults(record.data());
  kept.map_path = first.map_path;
  kept.data_path = first.data_path;
  return kept;
}

// True when SYSTEM.DEF was written; false when the user gave up on its dialog.
bool WriteSystemDef(ui::Ui& ui, const InstallerState& s) {
  const std::string name = WithFinalSeparator(s.program_path) + "system.def";
  std::array<std::uint8_t, core::kSystemDefaultsBytes> record{};
  const core::SystemDefaults settings =
      platform::EntryExists(name) ? SettingsToWrite(name, s) : FirstSettings(s);
  core::EncodeSystemDefaults(settings, record.data());
  ui.AbortRequested = false;
  platform::DosFile file(&ui.platform.file_faults);
  return InstallStep(ui, name, [&] { return file.Assign(name); }) &&
         InstallStep(ui, name, [&] { return file.Rewrite(record.size()); }) &&
         InstallStep(ui, name, [&] { return file.WriteRecord(record.data()); }) &&
         InstallStep(ui, name, [&] { return file.Close(); });
}

// The leading empty strings only move the text down in the window. The two texts that ask for ESC
// belong to the two numbers for which InstallErrorDialog returns; the others announce the end of
// the program, so a change in one place needs the same change in the other.
std::vector<std::string> DialogLines(std::string_view file_name, int number) {
  const std::string name(file_name);
  const std::string digits = std::to_string(number);
  switch (number) {
    case platform::doserr::kFileNotFound:
      return {"", "", "", "Couldn't find " + name + ".", "Check your path again.",
              "Press the ESC key now."};
    case platform::doserr::kPathNotFound:
      return {"", "", "", "Couldn't find the path specified. (" + name + ")",
              "Check your path again.", "Press the ESC key now."};
    case platform::doserr::kTooManyOpenFiles:
      return {"DOS says there are too many open files.",
              "This can be corrected by changing the FILES=xx line",
              "in your CONFIG.SYS file in the root directory.",
              "See your MS-DOS manual for details.", "Program terminated."};
    case platform::doserr::kDiskFull:
      return {"", "", "The disk you are trying to use is full (bummer!)",
              "Please quit this program and do some housekeeping on the disk.",
              "Program terminated."};
    case platform::doserr::kWriteProtected:
      return {"", "", "", "The disk appears write protected...", "Program terminated."};
    case ui::doserr::kDriveNotReady:
      return {"", "", "Program terminated."};
    default:
      break;
  }
  // Comes after the switch, so a number with a text of its own keeps it even if it also counts as
  // a drive fault.
  if (ui::IsDriveFault(number)) {
    return {"", "!!!!!! WARNING !!!! WARNING !!!! WARNING !!!!!!",
            "A SERIOUS PROBLEM EXISTS WITH YOUR DISK DRIVE !", "DOS reports ERROR NUMBER " + digits,
            "WITH THIS PROBLEM THE PROGRAM CAN NO LONGER RUN",
            "PLEASE INVESTIGATE THIS PROBLEM...PROGRAM TERMINATED"};
  }
  return {"To aid in the improvement of this program, please inform the author",
          "of ERROR " + ui::DosErrorText(number),
          " and what you were doing in the program to get to this point. ",
          "Program terminated."};
}

void CompletionScreen(ui::Ui& ui) {
  TitleScreen(ui);
  // Removes the installation line TitleScreen has just written on row 25.
  ui.screen.GotoXY(1, 25);
  ui.screen.ClearToEndOfLine();
  ui.screen.GotoXY(30, 15);
  ui.screen.Write("INSTALLATION COMPLETE!");
}

}  // namespace

// Removes one separator at most: "data//" becomes "data/". The size test keeps a lone "/", which
// would otherwise turn into the empty path and so mean the current directory instead of the root.
std::string WithoutFinalSeparator(std::string_view path) {
  if (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

// The empty path stays empty, since "/" alone would name the root instead of the current
// directory.
std::string WithFinalSeparator(std::string_view path) {
  if (path.empty() || IsSeparator(path.back())) return std::string(path);
  return std::string(path) + "/";
}

bool ProbePath(std::string_view path) {
  // The separator marks the path as a directory for the probe; an empty path goes on unchanged and
  // stands for the current directory.
  return platform::ProbeDirectory(WithFinalSeparator(path)) != platform::doserr::kPathNotFound;
}

namespace {

// The forms a path may take seen from the program directory: the one PathSeenFromProgram
// gives, and for a relative path outside the program directory also the relative one that
// climbs out of it ("../maps/").
struct SeenForms {
  std::string preferred;
  std::string climbing;  // empty when there is none
};

SeenForms FormsSeenFromProgram(std::string_view path, std::string_view program_path) {
  namespace fs = std::filesystem;
  auto host = [](std::string_view p) {
    std::string text(p);
    for (char& c : text) {
      if (c == '\\') c = '/';
    }
    return text;
  };
  const std::string text = host(path);
  if (text.empty() || text.front() == '/') return {WithFinalSeparator(path), {}};
  std::error_code ec;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(text, ec), ec);
  const fs::path program = fs::weakly_canonical(
      fs::absolute(host(program_path).empty() ? "." : host(program_path), ec), ec);
  const fs::path relative = absolute.lexically_relative(program);
  if (!relative.empty() && *relative.begin() != "..") {
    return {WithFinalSeparator(relative == "." ? std::string() : relative.generic_string()), {}};
  }
  return {WithFinalSeparator(absolute.generic_string()),
          relative.empty() ? std::string() : WithFinalSeparator(relative.generic_string())};
}

constexpr std::size_t kSettingsPathChars = kPathFieldChars;

// The form SYSTEM.DEF holds: the preferred one, or the climbing one when only that fits.
std::string StoredForm(std::string_view path, std::string_view program_path) {
  SeenForms forms = FormsSeenFromProgram(path, program_path);
  if (forms.preferred.size() > kSettingsPathChars && !forms.climbing.empty() &&
      forms.climbing.size() < forms.preferred.size()) {
    return forms.climbing;
  }
  return forms.preferred;
}

}  // namespace

std::string PathSeenFromProgram(std::string_view path, std::string_view program_path) {
  return FormsSeenFromProgram(path, program_path).preferred;
}

std::string PathInTheSettings(std::string_view path, std::string_view program_path) {
  return StoredForm(path, program_path);
}

bool FitsTheSettings(std::string_view path, std::string_view program_path) {
  return StoredForm(path, program_path).size() <= kSettingsPathChars;
}

bool InstallErrorDialog(ui::Ui& ui, std::string_view file_name, int number) {
  if (number == 0) return false;
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, kAttentionWindow);
  ui.screen.GotoXY(1, 1);
  for (const std::string& line : DialogLines(file_name, number)) {
    ui.screen.WriteLn(ui::CentreText(line, kDialogColumns));
  }
  if (number != platform::doserr::kFileNotFound && number != platform::doserr::kPathNotFound) {
    EndInstaller(ui, kSettingsNotWritten);
  }
  ui::CommandCode command = ui::cmd::kNone;
  ui::ReadCommandKey(ui, command);
  ui::CloseWindowPair(ui, kAttentionWindow);
  ui::SelectWindow(ui, remembered);
  return true;
}

int RunInstaller(ui::Ui& ui, InstallerState& state, const std::vector<std::string>& parameters) {
  TitleScreen(ui);
  DefineInstallerWindows(ui);
  state = InstallerState{};
  ui.AbortRequested = false;
  OpenMainWindow(ui);
  EstablishPaths(ui, state, parameters);
  InstallPackageFiles(ui, state);
  const bool settings_written = WriteSystemDef(ui, state);
  CompletionScreen(ui);
  return settings_written ? kInstalled : kSettingsNotWritten;
}

}  // namespace orb::install
