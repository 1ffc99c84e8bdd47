#include "config/colour_configuration.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::config {
namespace {

constexpr int kWidth = 36;
constexpr int kColumns = 5;  // text colours: N H D T E
constexpr int kRows = 7;     // background colours: N H D T E SC SH
constexpr int kShadowRow = 7;
constexpr int kColourCount = 16;

constexpr ui::CommandCode kF5 = ui::cmd::kF1 + 4;
constexpr ui::CommandCode kF6 = ui::cmd::kF1 + 5;

constexpr char kDownArrow = '\x19';
constexpr char kRightArrow = '\x1A';

// The text colour of grid column c (1..5).
std::uint8_t& TextColour(ui::ColorSet& colors, int column) {
  std::array<std::uint8_t*, kColumns> by_column = {
      &colors.normal_fg, &colors.highlight_fg, &colors.data_fg, &colors.title_fg, &colors.error_fg};
  return *by_column[static_cast<std::size_t>(column - 1)];
}

// The background colour of grid row r (1..7); the shadow's one colour stands for its background.
std::uint8_t& BackgroundColour(ui::ColorSet& colors, int row) {
  std::array<std::uint8_t*, kRows> by_row = {
      &colors.normal_bg, &colors.highlight_bg, &colors.data_bg, &colors.title_bg,
      &colors.error_bg,  &colors.screen,       &colors.shadow};
  return *by_row[static_cast<std::size_t>(row - 1)];
}

// The text column each background row is used with: its own category, N for SC and SH.
constexpr std::array<int, kRows> kUsedColumn = {1, 2, 3, 4, 5, 1, 1};

int CellColumn(int column) {
  return 4 * (column - 1) + 10;
}
int GridScreenRow(int row) {
  return row + 5;
}

void Step(std::uint8_t& colour) {
  colour = static_cast<std::uint8_t>((colour + 1) % kColourCount);
}

void DrawScreen(ui::Ui& ui) {
  auto& screen = ui.screen;
  ui::DrawScreenHeading(ui, ui.colors.Normal(), "DISPLAY CONFIGURATION", kWidth);
  screen.GotoXY(1, 3);
  screen.Write(ui::CentreText("TEXT", kWidth));
  screen.GotoXY(11, 5);
  screen.Write("N   H   D   T   E");
  static constexpr std::array<const char*, kRows> kRowLabels = {
      "B     N", "A     H", "C     D", "K     T", "G     E", "N     SC", "D     SH"};
  for (int row = 1; row <= kRows; ++row) {
    screen.GotoXY(2, GridScreenRow(row));
    screen.Write(kRowLabels[static_cast<std::size_t>(row - 1)]);
  }
  screen.GotoXY(2, 15);
  screen.Write("           CATEGORY ");
  screen.GotoXY(5, 16);
  screen.Write("N  = NORMAL       T  = TITLE");
  screen.GotoXY(5, 17);
  screen.Write("H  = HIGHLIGHTED  E  = ERROR");
  screen.GotoXY(5, 18);
  screen.Write("D  = DATA ENTRY   SC = SCREEN");
  screen.GotoXY(5, 19);
  screen.Write("SH = SHADOW");
  screen.GotoXY(2, 21);
  screen.Write("   ARROW KEYS SELECT CATEGORY");
  screen.GotoXY(2, 22);
  screen.Write("F5 = TEXT COLOR  F6 = BACKGND COLOR");
}

// The markers of the current column and row, and every cell of the grid in its colours; empty
// cells and the markers in the attribute the screen was drawn in.
void DrawGrid(ui::Ui& ui, int current_column, int current_row, std::uint8_t plain_attr) {
  auto& screen = ui.screen;
  screen.SetTextAttr(plain_attr);
  screen.GotoXY(1, 4);
  screen.ClearToEndOfLine();
  screen.GotoXY(4 * (current_column - 1) + 11, 4);
  screen.Write(std::string(1, kDownArrow));
  for (int row = 1; row <= kRows; ++row) {
    screen.GotoXY(6, GridScreenRow(row));
    screen.Write(" ");
  }
  screen.GotoXY(6, GridScreenRow(current_row));
  screen.Write(std::string(1, kRightArrow));

  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int x = CellColumn(column);
      const int y = GridScreenRow(row);
      screen.GotoXY(x, y);
      if (kUsedColumn[static_cast<std::size_t>(row - 1)] == column) {
        screen.SetTextAttr(
            ui::MakeAttribute(TextColour(ui.colors, column), BackgroundColour(ui.colors, row)));
        ui::WriteSpaces(ui, 3);
        screen.GotoXY(x, y);
        screen.Write(row == kShadowRow ? "  " : "[X]");
      } else {
        screen.SetTextAttr(plain_attr);
        ui::WriteSpaces(ui, 3);
      }
    }
  }
}

}  // namespace

void ColourConfiguration(core::Core& core) {
  ui::Ui& ui = core.ui;
  core::RefreshFiles(core, core::kColourFile);
  const int remembered_window = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kSetupScreen);
  DrawScreen(ui);
  int column = 1;
  int row = 1;
  const std::uint8_t plain_attr = ui.screen.TextAttr();
  DrawGrid(ui, column, row, plain_attr);
  ui.AbortRequested = false;

  while (!ui.AbortRequested) {
    ui::CommandCode command = ui::cmd::kNone;
    ui::ReadCommandKey(ui, command);
    if (ui.AbortRequested) break;
    switch (command) {
      case ui::cmd::kUp:
        row = row > 1 ? row - 1 : kRows;
        break;
      case ui::cmd::kDown:
        row = row < kRows ? row + 1 : 1;
        break;
      case ui::cmd::kRight:
        column = column < kColumns ? column + 1 : 1;
        break;
      case ui::cmd::kLeft:
        column = column > 1 ? column - 1 : kColumns;
        break;
      case ui::cmd::kF1:
        core::ShowHelp(core, help::kTopicDisplayColours);
        break;
      case kF5:
        Step(TextColour(ui.colors, column));
        break;
      case kF6:
        Step(BackgroundColour(ui.colors, row));
        break;
      default:
        break;
    }
    DrawGrid(ui, column, row, plain_attr);
  }

  core::WriteColorSet(core);
  ui::CloseWindowPair(ui, ui::window::kSetupScreen);
  ui::SelectWindow(ui, remembered_window);
  // A save given up in the error dialog leaves the flag set; the menu must not take it for
  // an ESC of its own.
  ui.AbortRequested = false;
}

}  // namespace orb::config
