/*
 * Sets up the program's text windows, draws the opening and closing screens, and runs the loading
 * sequence for settings, catalogues, maps and graphics. LoadData drives the rest: its selector
 * decides which steps run, and a kNew load also defines the windows and draws the opening screen
 * before the loading window can be opened. Shared state lives in Core, and settings must be read
 * before catalogues because the data directory comes from them. Work done elsewhere is reached
 * through optional callbacks in core.services, which are skipped when unset.
 */
#include "core/startup.h"

#include <string_view>

#include "core/core.h"
#include "core/files.h"
#include "platform/dos/dos_file.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::core {
namespace {

// The title picture: "ORBITEER" and "2.1" in block letters of code page 437 shades.
constexpr const char* kTitlePicture[16] = {
    "                        *      .             *            .           *",
    "                      " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "",
    "                      " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" " " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "  " "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "",
    "                      " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "",
    "                      " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB0" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB0" "  " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB0" "",
    "                      " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" " " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "   " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "" "\xB0" "",
    "                      " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" " " "\xB1" "  " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" "    " "\xB1" "" "\xB0" " " "\xB1" "",
    "                      " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB0" "" "\xB1" "" "\xB0" "  " "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB0" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "   " "\xB1" "" "\xB0" "  " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" " " "\xB1" "" "\xB0" "  " "\xB1" "",
    "                       " "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB0" "   " "\xB0" " " "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "  " "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "   " "\xB0" "   " "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" " " "\xB0" "   " "\xB0" "",
    "                    *       .           " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "         " "\xB1" "       *         .",
    "                                         " "\xB0" "" "\xB0" "" "\xB0" "" "\xB1" "" "\xB0" "       " "\xB1" "" "\xB1" "" "\xB0" "",
    "                        .                   " "\xB1" "" "\xB0" "        " "\xB1" "" "\xB0" "            .",
    "                                        " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB0" "        " "\xB1" "" "\xB0" "",
    "                     *           .      " "\xB1" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "" "\xB0" "        " "\xB1" "" "\xB0" "        *",
    "                                        " "\xB1" "" "\xB0" "     " "\xB1" "" "\xB1" "     " "\xB1" "" "\xB0" "",
    "                           .            " "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "" "\xB1" "  " "\xB1" "" "\xB1" "" "\xB0" "   " "\xB1" "" "\xB1" "" "\xB1" "    *            .",};

// A loader not built yet loads nothing.
void RunLoader(const std::function<void()>& loader) {
  // Calling an empty std::function would throw, so an unset loader is passed over and the sequence
  // goes on.
  if (loader) loader();
}

// Draws in whatever text attribute is in force, so the caller chooses the colour beforehand. The
// array index starts at 0 and screen rows at 1: the 16 lines fill rows 1 to 16.
void WriteTitlePicture(ui::Ui& ui) {
  for (int row = 0; row < 16; ++row) {
    ui.screen.GotoXY(1, row + 1);
    ui.screen.Write(kTitlePicture[row]);
  }
}

}  // namespace

// Must run before any of these windows is opened; LoadData sees to that for kLoading on a kNew
// load. The attributes are worked out from ui.colors as it stands during the call.
void DefineStartupWindows(Core& core) {
  ui::Ui& ui = core.ui;
  const ui::ColorSet& c = ui.colors;
  // The screens' windows: filled in N, no frame, text from the first cell; their title
  // attribute is T, which does not show.
  auto plain = [&](int number, int left, int top, int right, int bottom) {
    // Designated initialisers must follow the order in which the members are declared, so a new
    // setting has to be inserted at its own place in the list.
    ui::DefineWindowPair(ui, {.number = number, .left = left, .top = top, .right = right,
                              .bottom = bottom, .fill_attr = c.Normal(), .frame_attr = c.Title(),
                              .top_title_attr = c.Title(), .top_align = ui::TitleAlign::kCentre,
                              .bottom_title_attr = c.Title(),
                              .bottom_align = ui::TitleAlign::kCentre,
                              .style = ui::kClearOnOpen | ui::kSaveUnder | ui::kTextOnBorder});
  };
  plain(ui::window::kMainMenu, 4, 5, 16, 18);
  plain(ui::window::kSubMenu, 10, 6, 22, 16);
  plain(ui::window::kSetupScreen, 40, 1, 75, 24);
  plain(ui::window::kTextTrack, 4, 2, 78, 22);
  plain(ui::window::kConfiguration, 4, 2, 78, 24);
  plain(ui::window::kHelp, 5, 5, 50, 23);
  // The boxed windows: double frame, titles centred, frame and titles in one attribute.
  auto boxed = [&](int number, int left, int top, int right, int bottom, std::uint8_t fill,
                   std::uint8_t frame, std::string_view top_title,
                   std::string_view bottom_title) {
    // The one frame value serves the border and both titles, which keeps them in the same colours.
    // An empty title string is passed where a window has no title on that edge.
    ui::DefineWindowPair(ui, {.number = number, .left = left, .top = top, .right = right,
                              .bottom = bottom, .fill_attr = fill, .frame = ui::kDoubleFrame,
                              .frame_attr = frame, .top_title = top_title,
                              .top_title_attr = frame, .top_align = ui::TitleAlign::kCentre,
                              .bottom_title = bottom_title, .bottom_title_attr = frame,
                              .bottom_align = ui::TitleAlign::kCentre,
                              .style = ui::kClearOnOpen | ui::kSaveUnder | ui::kBordered});
  };
  boxed(ui::window::kLoading, 7, 22, 70, 24, c.Normal(), c.Title(), "Loading ORBITEER Data", "");
  // Fill and frame both use the error attribute here and for the attention window, which sets the
  // two apart from the loading box.
  boxed(ui::window::kWarning, 20, 10, 75, 17, c.Error(), c.Error(),
        " *** WARNING -- WARNING -- WARNING -- WARNING *** ",
        " >>>>>>> PRESS ESC TO ABORT THIS PROCESS <<<<<<<");
  boxed(ui::window::kAttention, 5, 5, 75, 17, c.Error(), c.Error(),
        " *** ATTENTION - A PROBLEM EXISTS *** ", "");
}

void DrawOpeningScreen(Core& core) {
  ui::Ui& ui = core.ui;
  const ui::ColorSet& c = ui.colors;
  ui.screen.SetTextAttr(c.NormalOnScreen());
  ui.screen.ClearScreen();
  WriteTitlePicture(ui);
  // The shadow comes first: 27 blanks from column 5 in rows 23 and 24. The label starts two
  // columns further right and one row higher, so it overwrites part of row 23 and leaves the left
  // edge and row 24 showing. Drawn afterwards, the shadow would wipe out the label's second line.
  ui.screen.SetTextAttr(c.Shadow());
  ui.screen.GotoXY(5, 23);
  ui::WriteSpaces(ui, 27);
  ui.screen.GotoXY(5, 24);
  ui::WriteSpaces(ui, 27);
  ui.screen.SetTextAttr(c.Highlight());
  ui.screen.GotoXY(7, 22);
  ui.screen.Write(ui::CentreText("PRESS F1", 27));
  ui.screen.GotoXY(7, 23);
  ui.screen.Write(ui::CentreText("FOR HELP ON ANY SUBJECT", 27));
  // Leaves the normal attribute in force, so that later output does not appear in the highlight
  // colours.
  ui.screen.SetTextAttr(c.Normal());
}

void DrawClosingScreen(Core& core) {
  ui::Ui& ui = core.ui;
  ui.screen.ClearScreen();
  WriteTitlePicture(ui);
  // The greeting is written after the picture and over its first row. Its 21 characters fit in the
  // blank start of that row, so the stars further right remain.
  ui.screen.GotoXY(1, 1);
  ui.screen.Write("  THANK YOU FOR USING");
  // The prompt below the picture, where the next shell prompt appears after the run.
  ui.screen.GotoXY(1, 18);
}

void LoadData(Core& core, LoadSelector selector) {
  ui::Ui& ui = core.ui;
  // Only exactly two arguments name the files, satellites first; with none, one or three, both
  // default names apply. The names are set again on every call, whatever the selector.
  if (core.arguments.size() == 2) {
    core.satellite_file_name = core.arguments[0];
    core.observer_file_name = core.arguments[1];
  } else {
    core.satellite_file_name = "OBJECTS.DAT";
    core.observer_file_name = "OBSERVER.DAT";
  }
  const bool is_new = selector == LoadSelector::kNew;
  const bool is_data = selector == LoadSelector::kData;
  const bool is_maps = selector == LoadSelector::kMaps;
  const bool is_all = selector == LoadSelector::kAll;
  // A kNew load passes through every block of this function, while kMaps reads the view parameters
  // alone and kData the two catalogues.
  if (is_new) {
    DefineStartupWindows(core);
    DrawOpeningScreen(core);
  }
  // Remembered before the loading window opens, because opening it changes the current window; the
  // caller's window is selected again at the end.
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kLoading);
  ui.screen.SetTextAttr(ui.colors.Normal());
  ui.screen.ClearScreen();
  // Each message starts at the same cell, so a new one is written over the last. It is announced
  // before its step runs and so names the work in progress.
  auto announce = [&](std::string_view message) {
    ui.screen.GotoXY(1, 1);
    ui.screen.Write(ui::CentreText(message, 57));
  };
  if (is_new) {
    // Leftovers of saves that were killed, beside the settings files.
    platform::RemoveStaleTempFiles({"SYSTEM.DEF", "COLORS.DEF"});
    announce("READING SYSTEM DATA");
    // Fills core.defaults, whose data_path the catalogue block below relies on; moving this step
    // after that block would make the clean-up look in the wrong directory.
    ReadSystemDefaults(core);
    announce("READING SCREEN COLORS");
    ReadColorSet(core);
    announce("READING HELP FILE");
    RunLoader(core.services.LoadHelpFile);
  }
  if (is_new || is_data || is_all) {
    // The same beside the catalogues, in the data directory just read from the settings.
    platform::RemoveStaleTempFiles({core.defaults.data_path + core.satellite_file_name,
                                    core.defaults.data_path + core.observer_file_name});
    // Reached after the clean-up, so leftovers of an interrupted save are gone before the
    // catalogues are read. The clean-up joins directory and name without a separator, so data_path
    // has to be empty or end in one: "C:\ORB\" and "OBJECTS.DAT" give "C:\ORB\OBJECTS.DAT".
    announce("READING OBJECT FILE");
    ReadObjectFile(core, core.satellite_file_name);
    announce("READING OBSERVER FILE");
    ReadObserverFile(core, core.observer_file_name);
  }
  if (is_maps || is_new) {
    announce("READING MAP AND GLOBE DATA");
    RunLoader(core.services.LoadViewParameters);
  }
  // Closed before the graphics set-up below, so the loading box is no longer open when the screen
  // mode changes.
  ui::CloseWindowPair(ui, ui::window::kLoading);
  ui::SelectWindow(ui, remembered);
  if (is_new) {
    // The order matters: graphics are initialised before the markers and image buffers that depend
    // on them are made.
    RunLoader(core.services.InitGraphics);
    RunLoader(core.services.CreateSatelliteMarkers);
    RunLoader(core.services.ReserveImageBuffers);
    // The graphics set-up drew on the graphics screen; the menus need the text screen back.
    if (core.platform.graphics.Initialised()) core.platform.graphics.RestoreCrtMode();
  }
}

// The abort flag is cleared whether or not a help service is set. A request raised while help was
// showing thus ends with the help and does not also cancel the screen that called it.
void ShowHelp(Core& core, int topic) {
  if (core.services.ShowHelp) core.services.ShowHelp(topic);
  core.ui.AbortRequested = false;
}

// The counterpart for graphics screens, with its own callback but the same clearing of the abort
// flag.
void ShowGraphicsHelp(Core& core, int topic) {
  if (core.services.ShowGraphicsHelp) core.services.ShowGraphicsHelp(topic);
  core.ui.AbortRequested = false;
}

}  // namespace orb::core
