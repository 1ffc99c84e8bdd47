// Text of the graphics interface: the .jhf reader, the stroked fonts' sizes and text box, the
// justifications, vertical text and the 8x8 default font.
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "platform/gfx/bitmap_faces.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/hershey.h"
#include "support/golden_picture.h"

namespace orb::platform::gfx {
namespace {

using HJ = HorizontalJustify;
using VJ = VerticalJustify;

// The smallest rectangle holding every pixel of a colour other than 0 (inclusive corners).
struct Extent {
  // The corners start inverted, left past the last column and right at -1, so the first inked
  // pixel sets all four through min and max, and an untouched extent stays recognisable.
  int left = Canvas::kWidth, top = Canvas::kHeight, right = -1, bottom = -1;
  // Columns count from 0, so a negative right means that no pixel was ever merged in.
  bool Empty() const { return right < 0; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Scans the whole canvas and not just the viewport, so ink that lands outside the expected area
// shows up in the corners.
Extent InkExtent(const Canvas& canvas) {
  Extent extent;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (canvas.Pixel(x, y) == 0) continue;
      extent.left = std::min(extent.left, x);
      extent.right = std::max(extent.right, x);
      extent.top = std::min(extent.top, y);
      extent.bottom = std::max(extent.bottom, y);
    }
  }
  return extent;
}

// Fixture with an initialised interface drawing on its own canvas. Write sets style and
// justification, and these stay set afterwards, so a TextWidth or TextHeight call after it
// measures with the same font and size.
class GraphicsTextTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs on an interface that did
  // not initialise.
  void SetUp() override {
    graphics.InitGraph(kEgaDriver, kEgaHighMode, "");
    ASSERT_EQ(graphics.GraphResult(), kOk);
  }

  // Clears the canvas and writes text with the given settings.
  Extent Write(Font font, Direction direction, int size, HJ h, VJ v, int x, int y,
               std::string_view text) {
    // Assigning a blank canvas replaces the pixels but keeps the object, which graphics goes on
    // drawing into. Colour, line style and viewport are not touched here, so a test that changes
    // them carries them into its next Write.
    canvas = Canvas{};
    graphics.SetTextStyle(font, direction, size);
    graphics.SetTextJustify(h, v);
    graphics.OutTextXY(x, y, text);
    return InkExtent(canvas);
  }

  // Declared before graphics because members are built in order of declaration: the interface is
  // constructed with this canvas, and its message callback appends to failures.
  Canvas canvas;
  std::vector<std::string> failures;
  Graphics graphics{
      canvas, GraphicsHost{[](ScreenMode) {},
                           [this](std::string_view message) { failures.emplace_back(message); }}};
};

// --- The .jhf reader ---

TEST(HersheyReaderTest, ReadsBoundsStrokesAndRecordsThatContinueOnTheNextLine) {
  // Record 2 is cut at column 72, as the classic files are, and continues on the next line.
  std::string text = "    1  1JZ\n";
  // A coordinate is the letter's distance from 'R': L is -6, X is 6, F is -12 and [ is 9. The bar
  // therefore runs from (-6,-12) to (6,-12) and the stem from (0,-12) to (0,9). The pair of a
  // blank and R lifts the pen.
  std::string pairs = "LFXF RRFR[";  // a T: bar, pen up, stem
  // Each round adds three pairs, a pen-up and one more stem, so the record gets 2 + 30 = 32
  // strokes and grows well past 72 columns.
  for (int i = 0; i < 30; ++i) pairs += " RRFR[";
  // The count includes the pair of side bounds: pairs holds 10 + 30 * 6 = 190 characters, which is
  // 95 pairs, so the count is 96.
  const int count = 1 + static_cast<int>(pairs.size()) / 2;
  // The number takes five columns and the count three, hence the padding blank below 100. The
  // bounds I[ are -9 and 9.
  std::string record =
      "  501" + std::string(count < 100 ? " " : "") + std::to_string(count) + "I[" + pairs;
  // The cut line ends in CR LF and the rest in LF plus a blank line, so the reader has to take
  // both line ends and skip the blank line without counting a glyph.
  text += record.substr(0, 72) + "\r\n" + record.substr(72) + "\n\n";

  HersheyFont font;
  std::string error;
  ASSERT_TRUE(ParseHershey(text, font, error)) << error;
  ASSERT_EQ(font.glyphs.size(), 2U);
  // Glyphs are looked up by their position in the file, the first being the blank, and not by the
  // number in the record: record 501 is second and so answers to '!'.
  const HersheyGlyph* space = font.Glyph(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->number, 1);
  // The bounds J and Z are -8 and 8, and the advance is their distance, 16. A count of 1 covers
  // just the bounds, which leaves no strokes.
  EXPECT_EQ(space->Advance(), 16);
  EXPECT_TRUE(space->strokes.empty());
  const HersheyGlyph* t = font.Glyph('!');
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->number, 501);
  EXPECT_EQ(t->left, -9);
  EXPECT_EQ(t->right, 9);
  ASSERT_EQ(t->strokes.size(), 32U);
  ASSERT_EQ(t->strokes[0].size(), 2U);
  EXPECT_EQ(t->strokes[0][0].x, -6);
  EXPECT_EQ(t->strokes[0][0].y, -12);
  EXPECT_EQ(t->strokes[1][1].y, 9);
  // Two records cover ' ' and '!'. The next character and the one below the blank both give a null
  // pointer, so callers have to test the result.
  EXPECT_EQ(font.Glyph('"'), nullptr);
  EXPECT_EQ(font.Glyph('\x1f'), nullptr);
  // No 'H': the box is the extent of every glyph.
  EXPECT_EQ(font.cap_top, -12);
  EXPECT_EQ(font.baseline, 9);
}

// Each text breaks one rule of the format, and the reader must both return false and fill in the
// error. In "record cut short" the count asks for 9 pairs but 6 follow; in "left bound beyond the
// right" the bounds are 9 and -9; in "bad second record" a valid first record does not save the
// file.
TEST(HersheyReaderTest, RefusesMalformedText) {
  const struct {
    // Names the case in the failure output, as the texts themselves are hard to tell apart.
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"only blank lines", "\n  \n"},
      {"header cut", "  501  "},
      {"letters in the number", "  5x1  2I[RF"},
      {"letters in the count", "  501 a2I[RF"},
      {"count zero", "  501  0I["},
      {"record cut short", "  501  9I[LFXF RRFR[\n"},
      {"coordinate out of range", std::string("  501  2I[R") + '\x7f'},
      {"blank coordinate", "  501  3I[RF Q"},
      {"left bound beyond the right", "  501  1[I"},
      {"more pairs than counted", "  501  2I[RFRG"},
      {"bad second record", "  501  2I[RF\n  502"},
  };
  for (const auto& c : cases) {
    // A new font and error for each case, so a message left by an earlier case cannot satisfy the
    // check for a non-empty error.
    HersheyFont font;
    std::string error;
    EXPECT_FALSE(ParseHershey(c.text, font, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// With the blank as first glyph, 96 glyphs cover the codes 32 to 127. The capital box from -12 to
// 9 is the same in the three fonts.
TEST(HersheyReaderTest, TheLinkedInFontsParseWithTheirCapitalBox) {
  for (const char* name : {"rowmans", "rowmant", "gothgbt"}) {
    const std::string_view file = LinkedInHersheyFile(name);
    ASSERT_FALSE(file.empty()) << name;
    HersheyFont font;
    std::string error;
    ASSERT_TRUE(ParseHershey(file, font, error)) << name << ": " << error;
    EXPECT_EQ(font.glyphs.size(), 96U) << name;
    EXPECT_EQ(font.cap_top, -12) << name;
    EXPECT_EQ(font.baseline, 9) << name;
  }
  // A name that is not linked in gives an empty view, which is why the loop above asserts on empty
  // before it parses.
  EXPECT_TRUE(LinkedInHersheyFile("futural").empty());
}

TEST_F(GraphicsTextTest, RegisterFontGivesTheFontNumberOrARefusal) {
  for (Font font :
       {Font::kDefault, Font::kTriplex, Font::kSmall, Font::kSansSerif, Font::kGothic}) {
    EXPECT_EQ(graphics.RegisterFont(font), static_cast<int>(font));
  }
  // The refusal comes back as the return value, in place of the font number.
  EXPECT_EQ(graphics.RegisterFont(static_cast<Font>(7)), kInvalidFontNum);
}

// --- Sizes and the text box ---

TEST_F(GraphicsTextTest, SmallSize4CapitalsAndDigitsFillEightRowsOfANinePixelRow) {
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
  EXPECT_EQ(graphics.TextHeight("H"), 8);
  // Capitals and digits together must touch both the first and the last row of the box: 229 + 8 -
  // 1 = 236.
  const Extent ink = Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 10, 229,
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  EXPECT_EQ(ink.top, 229);
  EXPECT_EQ(ink.bottom, 236);  // row 237, the last of the 9-pixel row, stays free
}

TEST_F(GraphicsTextTest, ValuesFitTheirColumnsAtSize4) {
  // Text, column width: the data row fields and the slot names.
  const struct {
    const char* text;
    int column;
  } cases[] = {{"-12.34", 50},      {"-180.0", 50},      {" 180.0 W ", 50}, {" 90.0 S", 50},
               {"1234.567890", 67}, {" 145.800000", 67}, {"OSCAR 10", 61}};
  for (const auto& c : cases) {
    const Extent ink =
        Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 149, 229, c.text);
    // Two separate limits: the measured box, blanks included, may fill the column exactly, while
    // the ink must lie within its pixels. For a column of 50 at 149 the last allowed ink column is
    // 198.
    EXPECT_LE(graphics.TextWidth(c.text), c.column) << c.text;
    EXPECT_GE(ink.left, 149) << c.text;
    EXPECT_LT(ink.right, 149 + c.column) << c.text;
  }
}

// Columns 18 to 24 and rows 20 to 28 make the 7 by 9 pixels. They begin two columns left of the
// text point, so a digit has five columns from its point onwards.
TEST_F(GraphicsTextTest, EveryDigitFitsTheSevenByNineMarkerPicture) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    const Extent ink = Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 20, 20,
                             std::string(1, digit));
    EXPECT_GE(ink.left, 18) << digit;
    EXPECT_LE(ink.right, 24) << digit;
    EXPECT_GE(ink.top, 20) << digit;
    EXPECT_LE(ink.bottom, 28) << digit;
  }
}

TEST_F(GraphicsTextTest, TextWidthAndHeightAreTheBoxOfWhatIsDrawn) {
  // The ink lies inside the box, touching its top and bottom rows; the side bearings of the
  // first and last glyph leave at most 3 pixels.
  const struct {
    Font font;
    int size;
    const char* text;
  } cases[] = {{Font::kSmall, 4, "S T A T U S"},     {Font::kSmall, 4, "O B J E C T S"},
               {Font::kSmall, 4, "REAL TIME TRACK"}, {Font::kSmall, 4, "PRESS F1 FOR HELP"},
               {Font::kSmall, 4, "FREQ MHZ"},        {Font::kSmall, 2, "270"},
               {Font::kSmall, 5, "ORBITEER 2.1"},    {Font::kSmall, 5, "SELECT OBSERVER"},
               {Font::kTriplex, 3, "ORBITEER 2.1"},  {Font::kGothic, 4, "ORB"},
               {Font::kSansSerif, 1, "HELP"}};
  for (const auto& c : cases) {
    for (Direction direction : {Direction::kHorizontal, Direction::kVertical}) {
      const Extent ink = Write(c.font, direction, c.size, HJ::kLeft, VJ::kTop, 200, 20, c.text);
      // Width is measured along the text and height across it, whatever the direction, so for
      // vertical text the width counts rows and the height counts columns.
      const int width = graphics.TextWidth(c.text);
      const int height = graphics.TextHeight(c.text);
      SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size) +
                   (direction == Direction::kVertical ? " vertical" : ""));
      // Gap between the start of the box and the first ink. Vertical text starts at the bottom:
      // with a width of 16 the box covers rows 20 to 35, and lowest ink in row 34 gives a gap of
      // 1.
      const int along_first =
          direction == Direction::kVertical ? 20 + width - 1 - ink.bottom : ink.left - 200;
      // The same gap at the far end, which is the top row for vertical text and the right column
      // otherwise.
      const int along_last =
          direction == Direction::kVertical ? ink.top - 20 : 200 + width - 1 - ink.right;
      // The letter tops point left in vertical text, so the leftmost ink column takes the part of
      // the top row.
      const int across_top = direction == Direction::kVertical ? ink.left : ink.top;
      const int across_bottom = direction == Direction::kVertical ? ink.right : ink.bottom;
      // The box corner is (200, 20): across the text that is the column 200 when vertical and the
      // row 20 when horizontal.
      const int across_start = direction == Direction::kVertical ? 200 : 20;
      EXPECT_GE(along_first, 0);
      EXPECT_LE(along_first, 3);
      EXPECT_GE(along_last, 0);
      EXPECT_LE(along_last, 3);
      EXPECT_EQ(across_top, across_start);
      EXPECT_EQ(across_bottom, across_start + height - 1);
    }
  }
}

TEST_F(GraphicsTextTest, SizeScalesTheSmallFontFromSize4) {
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
  // A unit is size/16 of a pixel across: 200 units * 4/16 = 50 pixels.
  const int width4 = graphics.TextWidth("0123456789");  // 10 digits of 20 units
  EXPECT_EQ(width4, 50);
  EXPECT_EQ(graphics.TextHeight("0"), 8);
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 8);
  EXPECT_EQ(graphics.TextWidth("0123456789"), 100);
  // The width doubles exactly but the height does not: 8 rows span 7 steps, doubled to 14, and the
  // first row makes 15.
  EXPECT_EQ(graphics.TextHeight("0"), 15);
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 2);
  EXPECT_EQ(graphics.TextWidth("0123456789"), 25);
  EXPECT_EQ(graphics.TextHeight("0"), 4);
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 5);
  // 68 * 5/16 = 21.25, which gives 22 and not 21, so the box never cuts off a started pixel.
  EXPECT_EQ(graphics.TextWidth("Www"), 22);  // 68 units at 5/16, rounded up
  EXPECT_EQ(graphics.TextHeight("W"), 9);
}

TEST_F(GraphicsTextTest, CharactersOutsideTheFontTakeNoRoom) {
  graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
  // The literal is split before the B because B is a hexadecimal digit and would otherwise be read
  // as part of the escape \x01.
  EXPECT_EQ(graphics.TextWidth("A\xf8\x01"
                               "B"),
            graphics.TextWidth("AB"));
  EXPECT_EQ(graphics.TextWidth(""), 0);
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 10, 10, "AB");
  // The picture is kept as a string, since the next Write clears the canvas. Equal pictures show
  // that the skipped characters also leave no mark and do not shift the B.
  const std::string plain = test::PixelArt(canvas, 0, 0, 40, 30);
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 10, 10,
        "A\xf8\x01"
        "B");
  EXPECT_EQ(test::PixelArt(canvas, 0, 0, 40, 30), plain);
}

TEST_F(GraphicsTextTest, AVeryLongTextIsBoundedAndDrawsItsVisiblePart) {
  const std::string long_text(100000, 'W');
  for (Font font : {Font::kSmall, Font::kDefault}) {
    graphics.SetTextStyle(font, Direction::kHorizontal, 10);
    // Text beyond the first 4096 characters does not count towards the width.
    EXPECT_EQ(graphics.TextWidth(long_text), graphics.TextWidth(long_text.substr(0, 4096)));
    // Right and bottom justified at the last pixel of the canvas, the text starts far to the left
    // of column 0, so ink from column 0 to near the right edge shows that the visible end is still
    // drawn.
    const Extent ink =
        Write(font, Direction::kHorizontal, 10, HJ::kRight, VJ::kBottom, 639, 349, long_text);
    EXPECT_EQ(ink.left, 0);
    EXPECT_GE(ink.right, 620);  // the 8x8 W leaves its last column (10 pixels) blank
  }
}

TEST_F(GraphicsTextTest, SettingsAreCheckedAndSizesBounded) {
  // Sizes are clamped to 1..10 without an error: 0 becomes 1 and 11 becomes 10, and the result is
  // still kOk.
  graphics.SetTextStyle(Font::kSmall, Direction::kVertical, 0);
  EXPECT_EQ(graphics.GetTextSettings().size, 1);
  EXPECT_EQ(graphics.GetTextSettings().direction, Direction::kVertical);
  graphics.SetTextStyle(Font::kTriplex, Direction::kHorizontal, 11);
  EXPECT_EQ(graphics.GetTextSettings().size, 10);
  EXPECT_EQ(graphics.GetTextSettings().font, Font::kTriplex);
  EXPECT_EQ(graphics.GraphResult(), kOk);

  graphics.SetTextStyle(static_cast<Font>(9), Direction::kHorizontal, 4);
  EXPECT_EQ(graphics.GraphResult(), kInvalidFontNum);
  // A refused font leaves the settings of the last valid call in force.
  EXPECT_EQ(graphics.GetTextSettings().font, Font::kTriplex);

  graphics.SetTextJustify(HJ::kRight, VJ::kBottom);
  // The vertical value is valid here, yet the call is refused as a whole: kBottom stays, so
  // neither half is applied when one is wrong.
  graphics.SetTextJustify(static_cast<HJ>(3), VJ::kTop);
  EXPECT_EQ(graphics.GraphResult(), kError);
  EXPECT_EQ(graphics.GetTextSettings().horizontal, HJ::kRight);
  EXPECT_EQ(graphics.GetTextSettings().vertical, VJ::kBottom);
}

// --- Justification ---

TEST_F(GraphicsTextTest, EachJustificationPlacesTheBoxOnThePoint) {
  // The point is the box's top-left corner, middle of the top edge, middle, middle of the right
  // edge, bottom-right corner. "HEH" at size 4: 22 + 19 + 22 units -> 16 x 8 pixels; the H has
  // 1 pixel of bearing each side, so the ink is columns 1..14 of the box.
  const struct {
    HJ h;
    VJ v;
    // Expected corner of the 16 x 8 box. Centring subtracts (16 - 1) / 2 = 7 columns and (8 - 1) /
    // 2 = 3 rows, rounded down; right and bottom subtract 15 and 7, which puts the last pixel on
    // the point.
    int box_left, box_top;
  } cases[] = {{HJ::kLeft, VJ::kTop, 300, 100},
               {HJ::kCentre, VJ::kTop, 300 - 7, 100},
               {HJ::kCentre, VJ::kCentre, 300 - 7, 100 - 3},
               {HJ::kRight, VJ::kCentre, 300 - 15, 100 - 3},
               {HJ::kRight, VJ::kBottom, 300 - 15, 100 - 7}};
  for (const auto& c : cases) {
    const Extent ink = Write(Font::kSmall, Direction::kHorizontal, 4, c.h, c.v, 300, 100, "HEH");
    ASSERT_EQ(graphics.TextWidth("HEH"), 16);
    // Packs both justifications into one number for the failure output, horizontal in the tens and
    // vertical in the units.
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    EXPECT_EQ(ink.left, c.box_left + 1);
    EXPECT_EQ(ink.right, c.box_left + 14);
    EXPECT_EQ(ink.top, c.box_top);
    EXPECT_EQ(ink.bottom, c.box_top + 7);
  }
}

TEST_F(GraphicsTextTest, JustifiedLabelsPicture) {
  // The five justifications at the points the panels use them, each point marked in colour 12.
  const struct {
    HJ h;
    VJ v;
    int x, y;
    const char* text;
  } labels[] = {{HJ::kLeft, VJ::kTop, 14, 8, "O B J E C T S"},
                {HJ::kCentre, VJ::kTop, 60, 24, "PRESS F1"},
                {HJ::kCentre, VJ::kCentre, 60, 44, "S T A T U S"},
                {HJ::kRight, VJ::kCentre, 110, 60, "12:34"},
                {HJ::kRight, VJ::kBottom, 110, 76, "90"}};
  canvas = Canvas{};
  for (const auto& label : labels) {
    graphics.SetColor(15);
    graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
    graphics.SetTextJustify(label.h, label.v);
    graphics.OutTextXY(label.x, label.y, label.text);
    // Set after the text, so the mark stays visible where a letter covers the point.
    canvas.SetPixel(label.x, label.y, 12);
  }
  EXPECT_TRUE(test::MatchesGolden(canvas, "gfx_text_justified", 0, 0, 128, 84));
}

// --- Vertical text ---

TEST_F(GraphicsTextTest, VerticalTextReadsUpwardsWithTheLetterTopsToTheLeft) {
  // An L turned a quarter counter-clockwise: its stem lies along the bottom, its foot stands up
  // on the right.
  Write(Font::kSmall, Direction::kVertical, 4, HJ::kLeft, VJ::kBottom, 2, 6, "L");
  // F stands for colour 15. The justification applies to the turned box: its left column is x = 2
  // and its bottom row is y = 6, with the stem one row higher because of the letter's side
  // bearing.
  EXPECT_EQ(test::PixelArt(canvas, 0, 0, 12, 8),
            "............\n"
            "............\n"
            ".........F..\n"
            ".........F..\n"
            ".........F..\n"
            "..FFFFFFFF..\n"
            "............\n"
            "............\n");
  // The first letter is at the bottom.
  const Extent first =
      Write(Font::kSmall, Direction::kVertical, 4, HJ::kLeft, VJ::kBottom, 50, 200, "I");
  const Extent whole =
      Write(Font::kSmall, Direction::kVertical, 4, HJ::kLeft, VJ::kBottom, 50, 200, "IWWW");
  // Further letters must extend the text upwards and leave the first one where it was.
  EXPECT_EQ(first.bottom, whole.bottom);
  EXPECT_LT(whole.top, first.top - 10);
}

TEST_F(GraphicsTextTest, VerticalTriplexTitleFitsItsBanner) {
  // The title of the large-map screens: centre/centre at (615, 150) with shadows down to the
  // right, in the banner (608, 5)-(635, 303) whose thick border leaves 610..633 x 7..301.
  canvas = Canvas{};
  for (int y = 5; y <= 303; ++y) {
    for (int x = 608; x <= 635; ++x) {
      // Draws a frame one pixel wide. The second pixel of the thick border is left out here and
      // enforced by the tighter limits on the ink below.
      if (x == 608 || x == 635 || y == 5 || y == 303) canvas.SetPixel(x, y, 14);
    }
  }
  graphics.SetTextStyle(Font::kTriplex, Direction::kVertical, 3);
  graphics.SetTextJustify(HJ::kCentre, VJ::kCentre);
  EXPECT_EQ(graphics.TextHeight("ORBITEER 2.1"), 10);
  graphics.SetColor(8);
  // The farthest shadow is drawn first and the title last, so nearer copies cover farther ones.
  for (int shadow = 3; shadow >= 1; --shadow) {
    graphics.OutTextXY(615 + shadow, 150 + shadow, "ORBITEER 2.1");
  }
  graphics.SetColor(15);
  graphics.OutTextXY(615, 150, "ORBITEER 2.1");
  Extent ink;
  // Scans inside the frame by hand, because InkExtent would report the frame itself as ink.
  for (int y = 6; y < 303; ++y) {
    for (int x = 609; x < 635; ++x) {
      if (canvas.Pixel(x, y) == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  EXPECT_GE(ink.left, 610);
  EXPECT_LE(ink.right, 633);
  EXPECT_GE(ink.top, 7);
  EXPECT_LE(ink.bottom, 301);
  EXPECT_TRUE(test::MatchesGolden(canvas, "gfx_text_vertical_triplex", 600, 0, 40, 310));
}

// --- Strokes ---

TEST_F(GraphicsTextTest, StrokesAreSolidAndThinWhateverTheLineStyle) {
  Write(Font::kSmall, Direction::kHorizontal, 5, HJ::kLeft, VJ::kTop, 10, 10, "A1");
  const std::string solid = test::PixelArt(canvas, 0, 0, 40, 30);
  // Write does not reset the line style, so the second text is drawn with the dotted, thick style
  // in force.
  graphics.SetLineStyle(LineStyle::kDotted, Thickness::kThick);
  Write(Font::kSmall, Direction::kHorizontal, 5, HJ::kLeft, VJ::kTop, 10, 10, "A1");
  EXPECT_EQ(test::PixelArt(canvas, 0, 0, 40, 30), solid);
}

// LastTextInk is the rectangle of what the text set (or would have, beyond the viewport), in
// viewport coordinates: the Small font's parentheses reach two rows above the text box and two
// below, its capitals stay in the box; the default font's ink is its cells.
TEST_F(GraphicsTextTest, LastTextInkIsWhatTheTextSet) {
  const struct {
    Font font;
    int size;
    const char* text;
  } cases[] = {{Font::kSmall, 4, "G.T. (C) "}, {Font::kSmall, 4, "HT KM"},
               {Font::kSmall, 5, "Aug"},       {Font::kTriplex, 3, "ORBITEER 2.1"},
               {Font::kDefault, 1, "AB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Extent drawn = Write(c.font, Direction::kHorizontal, c.size, HJ::kLeft, VJ::kTop, 100,
                               100, c.text);
    const TextInk& ink = graphics.LastTextInk();
    ASSERT_FALSE(ink.empty);
    // Cells count in full here, blank columns included: two characters of 8 pixels end at 100 + 16
    // - 1. The drawn pixels may end earlier, so this case is not compared with the scanned extent.
    if (c.font == Font::kDefault) {
      EXPECT_EQ(ink.x1, 100);
      EXPECT_EQ(ink.x2, 100 + 16 - 1);
      EXPECT_EQ(ink.y2, 100 + 8 - 1);
      continue;
    }
    EXPECT_EQ(ink.x1, drawn.left);
    EXPECT_EQ(ink.y1, drawn.top);
    EXPECT_EQ(ink.x2, drawn.right);
    EXPECT_EQ(ink.y2, drawn.bottom);
  }
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 100, 100, "(C)");
  EXPECT_EQ(graphics.LastTextInk().y1, 98);
  // The last row of the box is 100 + height - 1, and two rows further down is 100 + height + 1.
  EXPECT_EQ(graphics.LastTextInk().y2, 100 + graphics.TextHeight("(C)") + 1);
  graphics.SetViewport(100, 100, 110, 104, true);
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 0, 0, "HHHH");
  // Four H of 22 units make 88 * 4/16 = 22 pixels, so the ink ends at column 21 although the
  // viewport ends at its column 10.
  EXPECT_EQ(graphics.LastTextInk().x2, graphics.TextWidth("HHHH") - 1) << "beyond the viewport";
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 0, 0, "");
  // An empty text replaces the ink of the text before it instead of leaving it standing.
  EXPECT_TRUE(graphics.LastTextInk().empty);
}

TEST_F(GraphicsTextTest, TextIsClippedToTheViewportAndRelativeToIt) {
  graphics.SetViewport(100, 50, 109, 59, true);
  Write(Font::kSmall, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 0, 0, "HHHH");
  const Extent ink = InkExtent(canvas);
  // The viewport's left edge plus the one pixel of bearing of the H. The ink on the right stops at
  // the viewport's last column, though the text is 22 pixels wide.
  EXPECT_EQ(ink.left, 101);
  EXPECT_EQ(ink.top, 50);
  EXPECT_EQ(ink.right, 109);
}

TEST_F(GraphicsTextTest, AClippedTextIsTheWholeTextCutToTheViewport) {
  // Glyphs inside the viewport and glyphs across its edge are drawn the same way.
  const struct {
    Font font;
    Direction direction;
    int size;
  } cases[] = {{Font::kSmall, Direction::kHorizontal, 4},
               {Font::kTriplex, Direction::kVertical, 3},
               {Font::kDefault, Direction::kHorizontal, 2},
               {Font::kDefault, Direction::kVertical, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.font) * 10 + static_cast<int>(c.direction));
    graphics.SetViewport(0, 0, Canvas::kWidth - 1, Canvas::kHeight - 1, true);
    Write(c.font, c.direction, c.size, HJ::kCentre, VJ::kCentre, 320, 175, "ORBITEER 2.1");
    // A copy is needed, since the Write below clears the canvas before it draws the clipped text.
    const Canvas whole = canvas;
    graphics.SetViewport(300, 160, 340, 190, true);
    // Relative to the viewport's corner (300, 160), the point (20, 15) is (320, 175) again, so
    // both texts fall on the same pixels.
    Write(c.font, c.direction, c.size, HJ::kCentre, VJ::kCentre, 20, 15, "ORBITEER 2.1");
    int inside = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        const bool in_viewport = x >= 300 && x <= 340 && y >= 160 && y <= 190;
        ASSERT_EQ(canvas.Pixel(x, y), in_viewport ? whole.Pixel(x, y) : 0) << x << "," << y;
        // Counts inked pixels in the viewport. Without the check on it below, a text that missed
        // the viewport would pass by comparing blank with blank.
        inside += in_viewport && whole.Pixel(x, y) != 0;
      }
    }
    EXPECT_GT(inside, 0);
    // Without clipping, a text across the canvas edge keeps what falls on the canvas.
    graphics.SetViewport(0, 0, Canvas::kWidth - 1, Canvas::kHeight - 1, false);
    const Extent cut =
        Write(c.font, c.direction, c.size, HJ::kLeft, VJ::kTop, -4, -3, "ORBITEER 2.1");
    EXPECT_FALSE(cut.Empty());
  }
}

TEST_F(GraphicsTextTest, RedrawingTheSameTextIsNoChange) {
  for (Font font : {Font::kSmall, Font::kDefault}) {
    Write(font, Direction::kHorizontal, 4, HJ::kLeft, VJ::kTop, 10, 10, "12:34");
    // The generation moves when pixels change, not when something is drawn: the same text on top
    // of itself keeps it, while a different last digit alters pixels and moves it.
    const auto before = canvas.Generation();
    graphics.OutTextXY(10, 10, "12:34");
    EXPECT_EQ(canvas.Generation(), before);
    graphics.OutTextXY(10, 10, "12:35");
    EXPECT_NE(canvas.Generation(), before);
  }
}

// Texts are laid out once per font, size, direction and text: each of those draws its own
// pixels, the same as a fresh interface draws them, also once the layouts kept were dropped.
TEST_F(GraphicsTextTest, ALaidOutTextDrawsWhatAFreshInterfaceDraws) {
  // The other cases differ from the first in size, direction, font or text, so a layout kept
  // without one of these in its key would be reused for the wrong case.
  struct Case {
    Font font;
    Direction direction;
    int size;
    const char* text;
  } cases[] = {
      {Font::kSmall, Direction::kHorizontal, 4, "12.3 N"},
      {Font::kSmall, Direction::kHorizontal, 5, "12.3 N"},
      {Font::kSmall, Direction::kVertical, 4, "12.3 N"},
      {Font::kSansSerif, Direction::kHorizontal, 4, "12.3 N"},
      {Font::kTriplex, Direction::kVertical, 3, "12.3 N"},
      {Font::kSmall, Direction::kHorizontal, 4, "12.3 S"},
  };
  // Builds a new interface and canvas on each call, so no kept layout can take part in the
  // reference picture.
  auto fresh = [](const Case& c) {
    Canvas alone;
    Graphics g(alone, GraphicsHost{[](ScreenMode) {}, [](std::string_view) {}});
    g.InitGraph(kEgaDriver, kEgaHighMode, "");
    g.SetTextStyle(c.font, c.direction, c.size);
    g.SetTextJustify(HJ::kCentre, VJ::kCentre);
    g.OutTextXY(320, 175, c.text);
    // The pixels are copied out, one byte each, because the local canvas ends with the call.
    return std::vector<std::uint8_t>(alone.Pixels(), alone.Pixels() + 640 * 350);
  };
  // Draws through the fixture's interface, which lives through both passes and so can reuse its
  // layouts.
  auto drawn = [&](const Case& c) {
    Write(c.font, c.direction, c.size, HJ::kCentre, VJ::kCentre, 320, 175, c.text);
    return std::vector<std::uint8_t>(canvas.Pixels(), canvas.Pixels() + 640 * 350);
  };
  // The second pass repeats the cases after the flood of other texts, when they have to be laid
  // out anew.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size) + " pass " +
                   std::to_string(pass));
      EXPECT_EQ(drawn(c), fresh(c));
    }
    // Thousands of other texts: the layouts kept so far are dropped.
    graphics.SetTextStyle(Font::kSmall, Direction::kHorizontal, 4);
    // The numbers pile up on the same spot, which does no harm as the next Write starts from a
    // blank canvas.
    for (int n = 0; n < 6000; ++n) graphics.OutTextXY(10, 10, std::to_string(n));
  }
}

TEST_F(GraphicsTextTest, DrawingBeforeInitialisationFailsThroughTheHost) {
  // A separate interface is used because SetUp has already initialised the fixture's own. Without
  // InitGraph the call must report exactly one message to the host and leave the canvas blank.
  Canvas other;
  std::vector<std::string> messages;
  Graphics fresh(other,
                 GraphicsHost{[](ScreenMode) {},
                              [&](std::string_view message) { messages.emplace_back(message); }});
  fresh.OutTextXY(10, 10, "X");
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0], ErrorMessage(kNoInitGraph));
  EXPECT_TRUE(InkExtent(other).Empty());
}

// --- The default font ---

TEST_F(GraphicsTextTest, DefaultFontIsTheBios8x8FaceInCellsOf8nPixels) {
  const Face8x8& face = BiosFace8x8();
  // The code 1 has a cell in this face, unlike in the stroked fonts, where it takes no room. The
  // width of three cells shows that it is counted.
  const std::string text = "A\x01g";
  for (int size : {1, 2, 3}) {
    Write(Font::kDefault, Direction::kHorizontal, size, HJ::kLeft, VJ::kTop, 40, 30, text);
    EXPECT_EQ(graphics.TextWidth(text), 24 * size);
    EXPECT_EQ(graphics.TextHeight(text), 8 * size);
    for (int i = 0; i < 3; ++i) {
      for (int y = 0; y < 8 * size; ++y) {
        for (int x = 0; x < 8 * size; ++x) {
          // Bit 7 is the leftmost pixel, and dividing by the size repeats each pixel size times:
          // at size 3, x = 4 gives column 1 and a shift of 6. The cast keeps the index from going
          // negative for characters above 127.
          const bool set =
              (face[static_cast<unsigned char>(text[i])][y / size] >> (7 - x / size)) & 1;
          ASSERT_EQ(canvas.Pixel(40 + 8 * size * i + x, 30 + y), set ? 15 : 0)
              << "size " << size << " char " << i << " at " << x << "," << y;
        }
      }
    }
  }
  // Vertical: the same cells turned a quarter counter-clockwise, the first at the bottom, and
  // justified as one box (here centre/centre).
  Write(Font::kDefault, Direction::kVertical, 2, HJ::kCentre, VJ::kCentre, 100, 100, text);
  // The turned box is 16 columns wide and 3 * 16 = 48 rows high, so it starts at 100 - 7 = 93.
  const int box_left = 100 - (16 - 1) / 2;
  // The top row is 100 - 23 = 77 and the bottom row 77 + 47 = 124, from which the cells are
  // counted upwards.
  const int box_bottom = 100 - (48 - 1) / 2 + 48 - 1;
  for (int i = 0; i < 3; ++i) {
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        const bool set =
            (face[static_cast<unsigned char>(text[i])][row / 2] >> (7 - column / 2)) & 1;
        // A glyph's rows run to the right and its columns run upwards: the first pixel of the
        // second character lies at (93, 124 - 16) = (93, 108).
        ASSERT_EQ(canvas.Pixel(box_left + row, box_bottom - 16 * i - column), set ? 15 : 0)
            << "char " << i << " at " << column << "," << row;
      }
    }
  }
}

}  // namespace
}  // namespace orb::platform::gfx
