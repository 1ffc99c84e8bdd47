// The graphics screen as the terminal pictures send it, read back by a model terminal that
// decodes kitty PNG chunks and sixels: the picture it shows is the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/term_kitty.h"
#include "platform/display/term_sixel.h"
#include "platform/display/term_symbols.h"
#include "platform/gfx/canvas.h"
#include "terminal_model.h"

namespace orb::platform {
namespace {

using test::ScaledCanvas;
using test::TerminalModel;

// A map-like canvas: bands of colour, a grid of dotted lines and a few markers.
Canvas MapCanvas() {
  Canvas canvas;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      std::uint8_t colour = 1;  // sea
      if ((x / 37 + y / 23) % 3 == 0) colour = 2;  // land
      if (x % 80 == 0 && y % 2 == 0) colour = 7;   // meridians
      if (y % 50 == 0 && x % 2 == 0) colour = 7;   // parallels
      canvas.SetPixel(x, y, colour);
    }
  }
  return canvas;
}

void Marker(Canvas& canvas, int x, int y, std::uint8_t colour) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) canvas.SetPixel(x + dx, y + dy, colour);
  }
}

std::vector<std::uint8_t> CanvasPixels(const Canvas& canvas) {
  return std::vector<std::uint8_t>(canvas.Pixels(),
                                   canvas.Pixels() + Canvas::kWidth * Canvas::kHeight);
}

// The first pixel where the pictures differ, for the failure message.
std::string FirstDifference(const std::vector<std::uint8_t>& shown,
                            const std::vector<std::uint8_t>& wanted, int width) {
  if (shown.size() != wanted.size()) return "sizes differ";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != wanted[i]) {
      return "first difference at x=" + std::to_string(i % width) + " y=" +
             std::to_string(i / width) + ": shown " + std::to_string(shown[i]) + ", wanted " +
             std::to_string(wanted[i]);
    }
  }
  return "";
}

TEST(KittyPicture, TheTerminalShowsTheCanvasAndLaterOnlyChangedTilesAreSent) {
  Canvas canvas = MapCanvas();
  KittyPicture picture;
  picture.SetTerminalRows(25);
  TerminalModel terminal(80, 25, 8, 14);
  std::string out;
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), KittyPicture::kTilesAcross * 5);
  EXPECT_LE(terminal.LongestKittyChunk(), 4096u);
  EXPECT_EQ(FirstDifference(terminal.Picture(), CanvasPixels(canvas), 640), "");

  // Two markers move: only the tiles they touch are sent again.
  Marker(canvas, 100, 100, 14);  // tile (1, 1)
  Marker(canvas, 639, 349, 12);  // tile (9, 4), clipped
  out.clear();
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 50 + 2);
  EXPECT_EQ(terminal.KittyPlacements(), 50);  // replaced, not piled up
  EXPECT_EQ(FirstDifference(terminal.Picture(), CanvasPixels(canvas), 640), "");

  out.clear();
  picture.RenderFrame(canvas, out);
  EXPECT_EQ(out, "");  // nothing changed: nothing sent
}

TEST(KittyPicture, LargePicturesAreSentInChunksAndAShortTerminalGetsTallerTiles) {
  Canvas canvas;
  // Noise compresses badly: the whole picture needs many chunks.
  std::uint32_t seed = 12345;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      canvas.SetPixel(x, y, static_cast<std::uint8_t>(seed >> 28));
    }
  }
  KittyPicture picture;
  picture.SetTerminalRows(24);
  TerminalModel terminal(80, 24, 8, 14);
  std::string out;
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 20);  // 10 x 2 tiles of 12 rows
  EXPECT_EQ(terminal.LongestKittyChunk(), 4096u);  // a noisy tile needs several chunks
  EXPECT_GT(out.size(), 10u * 4096u);
  EXPECT_EQ(FirstDifference(terminal.Picture(), ScaledCanvas(canvas, 640, 24 * 14), 640), "");
  canvas.SetPixel(639, 349, static_cast<std::uint8_t>(canvas.Pixel(639, 349) ^ 1));
  out.clear();
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 21);
  EXPECT_EQ(FirstDifference(terminal.Picture(), ScaledCanvas(canvas, 640, 24 * 14), 640), "");
}

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const Case& c : cases) {
    std::string out;
    AppendBase64(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size(), out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

struct SixelCase {
  int rows, cell_width_px, cell_height_px;
};

class SixelPictureTest : public ::testing::TestWithParam<SixelCase> {};

TEST_P(SixelPictureTest, TheTerminalShowsTheCanvasAndLaterOnlyChangedRowsAreSent) {
  const SixelCase c = GetParam();
  Canvas canvas = MapCanvas();
  SixelPicture picture;
  picture.SetGeometry(c.rows, c.cell_width_px, c.cell_height_px);
  TerminalModel terminal(80, c.rows, c.cell_width_px, c.cell_height_px);
  const int width = terminal.WidthPx(), height = terminal.HeightPx();
  std::string out;
  ASSERT_TRUE(picture.RenderFrame(canvas, out));
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.SixelPictures(), 1);
  EXPECT_EQ(FirstDifference(terminal.Picture(), ScaledCanvas(canvas, width, height), width), "");
  const std::size_t full_bytes = out.size();

  // Markers in two places: two pieces, together far smaller than the whole.
  Marker(canvas, 100, 100, 14);
  Marker(canvas, 500, 300, 12);
  out.clear();
  ASSERT_TRUE(picture.RenderFrame(canvas, out));
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.SixelPictures(), 3);
  EXPECT_LT(out.size() * 10, full_bytes);
  EXPECT_EQ(FirstDifference(terminal.Picture(), ScaledCanvas(canvas, width, height), width), "");

  out.clear();
  ASSERT_TRUE(picture.RenderFrame(canvas, out));
  EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SixelPictureTest,
                         ::testing::Values(SixelCase{25, 8, 14}, SixelCase{25, 10, 20},
                                           SixelCase{24, 9, 17}, SixelCase{25, 7, 13}));

// The cells as the terminal shows them, back as 8 x 14 pixels a cell.
std::vector<std::uint8_t> SymbolPixels(const TextScreen& cells) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const int column = x / 8 + 1, row = y / 14 + 1, dx = x % 8, dy = y % 14;
      const std::uint8_t ch = cells.CharAt(column, row);
      const std::uint8_t attr = cells.AttrAt(column, row);
      bool foreground = false;
      switch (ch) {
        case 0xDB: foreground = true; break;
        case 0xDF: foreground = dy < 7; break;
        case 0xDC: foreground = dy >= 7; break;
        case 0xDD: foreground = dx < 4; break;
        case 0xDE: foreground = dx >= 4; break;
        default: break;
      }
      out[static_cast<std::size_t>(y) * Canvas::kWidth + x] =
          static_cast<std::uint8_t>(foreground ? attr & 15 : attr >> 4);
    }
  }
  return out;
}

TEST(SymbolPicture, CellsOfOneOrTwoHalvesShowExactly) {
  // Cells of one colour, or split into halves, as a map's coast and grid lines make them.
  Canvas canvas;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto a = static_cast<std::uint8_t>((row * 3 + column) % 16);
      const auto b = static_cast<std::uint8_t>((row + column * 5 + 1) % 16);
      const int split = (row + column) % 3;  // 0 one colour, 1 top/bottom, 2 left/right
      for (int dy = 0; dy < 14; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
          const bool second = split == 1 ? dy >= 7 : split == 2 ? dx >= 4 : false;
          canvas.SetPixel(column * 8 + dx, row * 14 + dy, second ? b : a);
        }
      }
    }
  }
  SymbolPicture picture;
  const TextScreen& cells = picture.Render(canvas);
  EXPECT_EQ(FirstDifference(SymbolPixels(cells), CanvasPixels(canvas), 640), "");

  // A change converts only the cells it touches; the rest stays as it was.
  const std::uint64_t before = cells.Generation();
  for (int dy = 0; dy < 14; ++dy) {
    for (int dx = 0; dx < 8; ++dx) canvas.SetPixel(40 * 8 + dx, 12 * 14 + dy, 15);
  }
  picture.Render(canvas);
  EXPECT_EQ(cells.Generation() - before, 1u);  // one cell put
  EXPECT_EQ(cells.AttrAt(41, 13), 0xFF);
  EXPECT_EQ(FirstDifference(SymbolPixels(cells), CanvasPixels(canvas), 640), "");
}

TEST(SymbolPicture, AMarkerSmallerThanItsCellStillShowsInItsColour) {
  Canvas canvas = MapCanvas();
  struct Mark {
    int x, y;
    std::uint8_t colour;
  } marks[] = {{100, 100, 14}, {333, 203, 12}, {604, 25, 15}, {20, 340, 13}};
  for (const Mark& m : marks) Marker(canvas, m.x, m.y, m.colour);
  SymbolPicture picture;
  const TextScreen& cells = picture.Render(canvas);
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.x);
    // Somewhere in the cells the 5 x 5 mark touches, its colour is the ink.
    bool shown = false;
    for (int y = m.y - 2; y <= m.y + 2; y += 4) {
      for (int x = m.x - 2; x <= m.x + 2; x += 4) {
        const std::uint8_t attr = cells.AttrAt(x / 8 + 1, y / 14 + 1);
        const std::uint8_t ch = cells.CharAt(x / 8 + 1, y / 14 + 1);
        if ((attr & 15) == m.colour && ch != ' ') shown = true;
      }
    }
    EXPECT_TRUE(shown);
  }
}

}  // namespace
}  // namespace orb::platform
