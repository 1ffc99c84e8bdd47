// The graphics screen as the terminal pictures send it, read back by a model terminal that
// decodes kitty PNG chunks and sixels: the picture it shows is the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/term_kitty.h"
#include "platform/display/term_picture.h"
#include "platform/display/term_sixel.h"
#include <string_view>
#include "platform/display/term_symbols.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "terminal_model.h"

namespace orb::platform {
namespace {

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

// The whole text area as the geometry shows the canvas in it.
std::vector<std::uint8_t> Shown(const Canvas& canvas, const PictureGeometry& g) {
  std::vector<std::uint8_t> out;
  g.Scale(canvas, 0, 0, g.area_width, g.area_height, out);
  return out;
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
  picture.SetGeometry(25, 10, 20);
  TerminalModel terminal(80, 25, 10, 20);
  std::string out;
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), KittyPicture::kTilesAcross * 5);
  EXPECT_LE(terminal.LongestKittyChunk(), 4096u);
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), 800), "");

  // Two markers move: only the tiles they touch are sent again. The picture is 667 pixels
  // wide from x 66: canvas x 100 is terminal x 170 (tile 2), canvas y 100 terminal y 142 (tile
  // row 1); the corner is tile (9, 4).
  Marker(canvas, 100, 100, 14);
  Marker(canvas, 639, 349, 12);
  out.clear();
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 50 + 2);
  EXPECT_EQ(terminal.KittyPlacements(), 50);  // replaced, not piled up
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), 800), "");

  out.clear();
  picture.RenderFrame(canvas, out);
  EXPECT_EQ(out, "");  // nothing changed: nothing sent
}

TEST(KittyPicture, LargePicturesAreSentInChunksAndAShortTerminalGetsAShorterLastTileRow) {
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
  picture.SetGeometry(24, 10, 20);
  TerminalModel terminal(80, 24, 10, 20);
  std::string out;
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 50);  // 10 x 5 tiles, the last row of tiles 4 rows high
  EXPECT_EQ(terminal.LongestKittyChunk(), 4096u);  // a noisy tile needs several chunks
  EXPECT_GT(out.size(), 10u * 4096u);
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), 800), "");
  canvas.SetPixel(639, 349, static_cast<std::uint8_t>(canvas.Pixel(639, 349) ^ 1));
  out.clear();
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.KittyImages(), 51);
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), 800), "");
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
  const int width = terminal.WidthPx();
  std::string out(kSixelScrollingOff);
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.SixelPictures(), 1);
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), width), "");
  const std::size_t full_bytes = out.size();

  // Markers in two places, one on the bottom row and one at the right edge: two pieces,
  // together far smaller than the whole, each exactly over the full picture.
  Marker(canvas, 100, 100, 14);
  Marker(canvas, 637, 347, 12);
  out.clear();
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(terminal.SixelPictures(), 3);
  EXPECT_LT(out.size() * 10, full_bytes);
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), width), "");

  out.clear();
  picture.RenderFrame(canvas, out);
  EXPECT_EQ(out, "");
}

// The picture at the EGA monitor's 4:3 shape, centred in the text area, whatever the cells.
TEST(PictureGeometry, IsFourToThreeAndCentred) {
  struct Case {
    int rows, cell_width, cell_height;
    PictureGeometry want;  // area, then x, y, width, height
  } cases[] = {
      {25, 8, 14, {640, 350, 86, 0, 467, 350}},
      {25, 6, 13, {480, 325, 23, 0, 433, 325}},
      {25, 10, 20, {800, 500, 66, 0, 667, 500}},
      {24, 9, 17, {720, 408, 88, 0, 544, 408}},
      {25, 12, 8, {960, 200, 346, 0, 267, 200}},
      {25, 8, 40, {640, 1000, 0, 260, 640, 480}},  // a narrow area: bars above and below
  };
  for (const Case& c : cases) {
    const PictureGeometry g = PictureGeometry::ForCells(80, c.rows, c.cell_width, c.cell_height);
    EXPECT_EQ(g, c.want) << c.cell_width << "x" << c.cell_height;
    EXPECT_NEAR(static_cast<double>(g.width) / g.height, 4.0 / 3.0, 0.01);
    // The mapping both ways agrees: the first terminal pixel for a canvas column shows it or
    // (scaled down) the next shown one, and the pixel before it shows an earlier column.
    for (int cx : {1, 2, 319, 639, 640}) {
      const int tx = g.FirstTerminalX(cx);
      EXPECT_TRUE(tx == g.x + g.width || g.CanvasX(tx) >= cx) << cx;
      EXPECT_LT(g.CanvasX(tx - 1), cx) << cx;
    }
    for (int cy : {1, 2, 174, 349, 350}) {
      const int ty = g.FirstTerminalY(cy);
      EXPECT_TRUE(ty == g.y + g.height || g.CanvasY(ty) >= cy) << cy;
      EXPECT_LT(g.CanvasY(ty - 1), cy) << cy;
    }
    if (g.width * 2 >= 640) {  // scaled down by less than half: the edges (the frame) show
      EXPECT_EQ(g.CanvasX(g.x), 0);
      EXPECT_EQ(g.CanvasX(g.x + g.width - 1), 639);
      EXPECT_EQ(g.CanvasY(g.y), 0);
      EXPECT_EQ(g.CanvasY(g.y + g.height - 1), 349);
    }
    EXPECT_EQ(g.FirstTerminalX(640), g.x + g.width);
    EXPECT_EQ(g.FirstTerminalY(350), g.y + g.height);
  }
}

// As xterm does with sixel scrolling on: a picture that reaches the last row scrolls the
// screen, and a picture stands at the cursor's cell. Pieces sent that way would land a row low
// of the scrolled full picture; anchored at the top-left with scrolling off they land on it.
TEST(SixelPicture, PiecesLandOnTheFullPictureEvenWhereTheTerminalWouldScroll) {
  Canvas canvas = MapCanvas();
  SixelPicture picture;
  picture.SetGeometry(25, 6, 13);
  TerminalModel terminal(80, 25, 6, 13);
  std::string out(kSixelScrollingOff);
  picture.RenderFrame(canvas, out);
  for (int x = 300; x < 340; ++x) canvas.SetPixel(x, 340, 15);  // the time bar's row
  picture.RenderFrame(canvas, out);
  ASSERT_TRUE(terminal.Feed(out)) << terminal.Error();
  EXPECT_EQ(FirstDifference(terminal.Picture(), Shown(canvas, picture.Geometry()), 480), "");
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

// In a UTF-8 terminal a marker smaller than its cell shows in the sextant that holds it, and
// the sextants and quadrants are what chafa chooses from.
TEST(SymbolPicture, UnicodeCellsShowMarkersAsSextantsAndUseFinerBlocks) {
  Canvas canvas = MapCanvas();
  Marker(canvas, 100, 102, 14);  // 5 x 5 in the left part of cell (13, 8)
  SymbolPicture picture(true);
  const TextScreen& cells = picture.Render(canvas);
  ASSERT_NE(picture.Glyphs(), nullptr);
  const GlyphTable& glyphs = *picture.Glyphs();
  const char32_t marker = glyphs[cells.CharAt(100 / 8 + 1, 102 / 14 + 1)];
  EXPECT_EQ(cells.AttrAt(100 / 8 + 1, 102 / 14 + 1) & 15, 14);
  EXPECT_TRUE(marker >= 0x1FB00 && marker <= 0x1FB3B) << std::hex << static_cast<int>(marker);
  int finer = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t g = glyphs[cells.CharAt(column, row)];
      if ((g >= 0x2596 && g <= 0x259F) || (g >= 0x1FB00 && g <= 0x1FB3B)) ++finer;
    }
  }
  EXPECT_GT(finer, 100);  // the map's diagonal bands
  // Without UTF-8: code page 437's blocks only, as before.
  SymbolPicture cp437;
  EXPECT_EQ(cp437.Glyphs(), nullptr);
  const TextScreen& old = cp437.Render(canvas);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t ch = old.CharAt(column, row);
      EXPECT_TRUE(ch == 0x20 || ch == 0xDB || ch == 0xDC || ch == 0xDD || ch == 0xDE ||
                  ch == 0xDF || ch == 0xFE)
          << column << "," << row << ": " << static_cast<int>(ch);
    }
  }
}

// The texts the graphics interface draws come out as text in the cells they cover, in their
// colour on the panel's, and go back to pictures once something is drawn over them.
TEST(SymbolPicture, DrawnTextIsShownAsTextUntilDrawnOver) {
  Canvas canvas;
  gfx::Graphics g{canvas, gfx::GraphicsHost{[](ScreenMode) {}, [](std::string_view) {}}};
  g.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  g.SetFillStyle(gfx::kSolidFill, 7);
  g.Bar(0, 200, 639, 260);
  g.SetColor(4);
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 4);
  g.OutTextXY(80, 228, "51.48 N LAT");
  g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, 1);
  g.SetColor(1);
  g.OutTextXY(320, 215, "STATION");
  for (bool unicode : {true, false}) {
    SCOPED_TRACE(unicode);
    SymbolPicture picture(unicode);
    const TextScreen& cells = picture.Render(canvas);
    auto row_text = [&](int row) {
      std::string text;
      for (int column = 1; column <= 80; ++column) {
        const std::uint8_t ch = cells.CharAt(column, row);
        text += ch >= 0x21 && ch < 0x7F ? static_cast<char>(ch) : ' ';
      }
      return text;
    };
    // The 8x8 font's cells are the terminal's: each character in its own cell.
    EXPECT_NE(row_text(16).find("STATION"), std::string::npos) << row_text(16);
    EXPECT_EQ(cells.AttrAt(41, 16), 0x71);  // blue on the grey panel
    std::string lat = row_text(17);
    lat.erase(std::remove(lat.begin(), lat.end(), ' '), lat.end());
    EXPECT_NE(lat.find("51.48NLAT"), std::string::npos) << row_text(17);
    // A bar drawn over the small text: its cells are pictures of the bar again.
    g.SetFillStyle(gfx::kSolidFill, 2);
    g.Bar(0, 224, 639, 240);
    picture.Render(canvas);
    EXPECT_EQ(row_text(17).find_first_not_of(' '), std::string::npos) << row_text(17);
    EXPECT_NE(row_text(16).find("STATION"), std::string::npos);
    g.SetFillStyle(gfx::kSolidFill, 7);
    g.Bar(0, 200, 639, 260);
    g.SetColor(4);
    g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 4);
    g.OutTextXY(80, 228, "51.48 N LAT");
    g.SetTextStyle(gfx::Font::kDefault, gfx::Direction::kHorizontal, 1);
    g.SetColor(1);
    g.OutTextXY(320, 215, "STATION");
  }
}

}  // namespace
}  // namespace orb::platform
