#include "config/colour_configuration.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "ui/form.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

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

ui::ScreenText ColourText() {
  ui::ScreenText text{.title = "DISPLAY CONFIGURATION",
                      .title_columns = kWidth,
                      .labels = {{.row = 3, .text = "TEXT", .centred = kWidth},
                                 {.column = 11, .row = 5, .text = "N   H   D   T   E"}}};
  static constexpr std::array<const char*, kRows> kRowLabels = {
      "B     N", "A     H", "C     D", "K     T", "G     E", "N     SC", "D     SH"};
  for (int row = 1; row <= kRows; ++row) {
    text.labels.push_back({.column = 2,
                           .row = GridScreenRow(row),
                           .text = kRowLabels[static_cast<std::size_t>(row - 1)]});
  }
  text.labels.insert(text.labels.end(),
                     {{.column = 2, .row = 15, .text = "           CATEGORY "},
                      {.column = 5, .row = 16, .text = "N  = NORMAL       T  = TITLE"},
                      {.column = 5, .row = 17, .text = "H  = HIGHLIGHTED  E  = ERROR"},
                      {.column = 5, .row = 18, .text = "D  = DATA ENTRY   SC = SCREEN"},
                      {.column = 5, .row = 19, .text = "SH = SHADOW"},
                      {.column = 2, .row = 21, .text = "   ARROW KEYS SELECT CATEGORY"},
                      {.column = 2, .row = 22, .text = "F5 = TEXT COLOR  F6 = BACKGND COLOR"}});
  return text;
}

// The markers of the current column and row, and every cell of the grid in its colours; empty
// cells and the markers in the attribute the screen was drawn in.
void DrawGrid(ui::Ui& ui, int current_column, int current_row, std::uint8_t plain_attr) {
  auto& screen = ui.screen;
  screen.SetTextAttr(plain_attr);
  ui::ClearRow(ui, 4);
  std::vector<ui::Label> markers = {
      {.column = 4 * (current_column - 1) + 11, .row = 4, .text = std::string(1, kDownArrow)}};
  for (int row = 1; row <= kRows; ++row) {
    markers.push_back({.column = 6,
                       .row = GridScreenRow(row),
                       .text = std::string(1, row == current_row ? kRightArrow : ' ')});
  }
  ui::DrawLabels(ui, markers);

  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const ui::Place cell{CellColumn(column), GridScreenRow(row), 3};
      if (kUsedColumn[static_cast<std::size_t>(row - 1)] == column) {
        screen.SetTextAttr(
            ui::MakeAttribute(TextColour(ui.colors, column), BackgroundColour(ui.colors, row)));
        ui::ShowValue(ui, cell, row == kShadowRow ? "  " : "[X]");
      } else {
        screen.SetTextAttr(plain_attr);
        ui::ShowValue(ui, cell, "");
      }
    }
  }
}

}  // namespace

void ColourConfiguration(core::Core& core) {
  ui::Ui& ui = core.ui;
  core::RefreshFiles(core, core::kColourFile);
  ui::WindowScope window(ui, ui::window::kSetupScreen);
  ui::DrawScreenText(ui, ColourText());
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
  window.Close();
  // A save given up in the error dialog leaves the flag set; the menu must not take it for
  // an ESC of its own.
  ui.AbortRequested = false;
}

}  // namespace orb::config
