/*
 * Shows help pages in a box over the running graphics screen. ShowGraphicsHelp saves the picture
 * under the box, draws the frame, sets the page text style once, and then clears, draws and waits
 * for a key until AbortRequested is set. The order matters: SetPageText replaces the title's
 * settings left by DrawFrame, and ClearText fills with the colour SetPageText chose.
 */
#include <cstdint>
#include <string_view>
#include <vector>

#include "help/help.h"
#include "platform/gfx/graphics.h"
#include "ui/keys.h"
#include "ui/ui.h"

namespace orb::help {
namespace {

namespace gfx = platform::gfx;

// The box: (12, 80)-(414, 284), its title strip and the area the pages are written in.
constexpr int kBoxLeft = 12, kBoxTop = 80, kBoxWidth = 402, kBoxHeight = 204;
constexpr int kTextLeft = 14, kTextTop = 102, kTextRight = 400, kTextBottom = 260;
constexpr int kTextAreaWidth = 398;  // centred texts are placed across this width from x 14

void DrawFrame(gfx::Graphics& g, const ui::ColorSet& colors) {
  gfx::DrawPanelBox(g, 1, gfx::kSolidFill, colors.highlight_fg, colors.highlight_bg, kBoxLeft,
                    kBoxTop, kBoxWidth, kBoxHeight);
  g.SetFillStyle(gfx::kSolidFill, colors.title_bg);
  g.Bar(14, 82, 412, 101);
  g.SetColor(colors.title_fg);
  g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, 1);
  g.SetTextJustify(gfx::HorizontalJustify::kCentre, gfx::VerticalJustify::kCentre);
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kThick);
  g.Line(14, 100, 412, 100);
  g.OutTextXY(206, 89, "ORBITEER 2.1 ASSISTANT");
  g.OutTextXY(206, 272, "USE PGUP/PGDN TO VIEW MORE | ESC = EXIT");
}

// The page text: left/top in the default font, at the largest size at which 38 letters W fit
// 397 pixels.
void SetPageText(gfx::Graphics& g, const ui::ColorSet& colors) {
  g.SetTextJustify(gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
  g.SetColor(colors.highlight_fg);
  g.SetFillStyle(gfx::kSolidFill, colors.highlight_bg);
  const std::string widest(38, 'W');
  int size = 10;
  for (; size > 1; --size) {
    g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, size);
    if (g.TextWidth(widest) <= 397) break;
  }
  // The loop measures sizes 10 down to 2; if none fits, size is 1 but the style still stands at 2,
  // so it is set once more.
  g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, size);
}

void ClearText(gfx::Graphics& g) { g.Bar(kTextLeft, kTextTop, kTextRight, kTextBottom); }

void Centred(gfx::Graphics& g, int y, std::string_view text) {
  // A text 100 pixels wide starts at (398 - 100) / 2 + 14 = 163.
  g.OutTextXY((kTextAreaWidth - g.TextWidth(text)) / 2 + kTextLeft, y, text);
}

}  // namespace

void ShowGraphicsHelp(ui::Ui& ui, const HelpState& help, int topic) {
  gfx::Graphics& g = ui.platform.graphics;
  // A flag still set from before would skip the loop and take the box away at once.
  ui.AbortRequested = false;
  std::vector<std::uint8_t> saved(
      g.ImageSize(kBoxLeft, kBoxTop, kBoxLeft + kBoxWidth, kBoxTop + kBoxHeight));
  // The picture must be taken before DrawFrame, with the same corners that sized the buffer.
  g.GetImage(kBoxLeft, kBoxTop, kBoxLeft + kBoxWidth, kBoxTop + kBoxHeight, saved.data());
  DrawFrame(g, ui.colors);
  SetPageText(g, ui.colors);

  int wanted = topic;
  while (!ui.AbortRequested) {
    ui::CommandCode command = ui::cmd::kNone;
    ClearText(g);
    if (!help.HelpLoaded) {
      Centred(g, 118, "THERE IS NO HELP AVAILABLE...");
      Centred(g, 154, "COULD NOT FIND HELP.TXT");
      Centred(g, 190, "OR IT IS CORRUPTED.");
      ui::ReadCommandKey(ui, command);
      continue;
    }
    const HelpPage* page = FindHelpPage(help, wanted);
    if (page != nullptr) {
      // The 15 lines stand at y 107 to 247, inside the area ClearText wipes.
      for (int i = 1; i <= kHelpTextLines; ++i) {
        g.OutTextXY(34, 97 + 10 * i, page->lines[static_cast<std::size_t>(i - 1)]);
      }
    } else {
      Centred(g, 118, "SORRY...");
      Centred(g, 142, "NO HELP IS AVAILABLE FOR THIS TOPIC");
    }
    ui::ReadCommandKey(ui, command);
    if (ui.AbortRequested) break;
    // The topic first asked for is passed along unchanged, as the place Home returns to.
    wanted = HelpTopicAfter(page, command, wanted, topic);
  }

  // The abort that closed the box must not reach the caller as a wish to leave its own screen.
  ui.AbortRequested = false;
  g.PutImage(kBoxLeft, kBoxTop, saved.data(), gfx::PutMode::kCopy);
}

}  // namespace orb::help
