/*
 * Checks two bitmap fonts, one of 8x14 and one of 8x8 pixels, by turning glyphs into drawings of
 * '#' and '.' and comparing them with expected ones. A glyph is an array of bytes, one for each
 * row from the top, indexed by character code. A few glyphs are compared pixel by pixel, and a
 * sweep over the 256 codes then finds glyphs left empty.
 */
#include "platform/gfx/bitmap_faces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace orb::platform::gfx {
namespace {

// The row count is deduced from the glyph's type, so one function serves both fonts.
template <std::size_t Rows>
std::string Art(const std::array<std::uint8_t, Rows>& glyph) {
  std::string art;
  for (std::uint8_t row : glyph) {
    // The highest bit is the leftmost pixel: row 0x10 prints as "...#....".
    for (int bit = 7; bit >= 0; --bit) art += (row >> bit) & 1 ? '#' : '.';
    art += '\n';
  }
  return art;
}

TEST(BitmapFaces, EgaGlyphsArePixelExact) {
  struct Case {
    int code;
    const char* art;
  };
  // The line-drawing glyphs reach the cell's edges, so that neighbouring cells join without a gap.
  const Case cases[] = {
      {'A',
       "........\n........\n...#....\n..###...\n.##.##..\n##...##.\n##...##.\n"
       "#######.\n##...##.\n##...##.\n##...##.\n........\n........\n........\n"},
      {0xC4,
       "........\n........\n........\n........\n........\n........\n........\n"
       "########\n........\n........\n........\n........\n........\n........\n"},
      {0xB3,
       "...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n"
       "...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n"},
      {0xDB,
       "########\n########\n########\n########\n########\n########\n########\n"
       "########\n########\n########\n########\n########\n########\n########\n"},
      {24,  // the up arrow, one of the graphic forms of the control codes
       "........\n........\n...##...\n..####..\n.######.\n...##...\n...##...\n"
       "...##...\n...##...\n...##...\n...##...\n........\n........\n........\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Art(EgaFace8x14()[static_cast<std::size_t>(c.code)]), c.art) << "code " << c.code;
  }
}

TEST(BitmapFaces, BiosGlyphsArePixelExact) {
  EXPECT_EQ(Art(BiosFace8x8()['A']),
            "..##....\n.####...\n##..##..\n##..##..\n######..\n##..##..\n##..##..\n........\n");
  EXPECT_EQ(Art(BiosFace8x8()[0xDB]),
            "########\n########\n########\n########\n"
            "########\n########\n########\n########\n");
}

TEST(BitmapFaces, OnlyTheBlankCodesAreBlank) {
  for (int code = 0; code < 256; ++code) {
    // These three codes are blank in both fonts; another empty glyph would mean its table entry
    // was not filled in.
    const bool blank_expected = code == 0 || code == ' ' || code == 255;
    bool ega_blank = true;
    // The flag starts true and one row with a pixel set clears it for good.
    for (std::uint8_t row : EgaFace8x14()[static_cast<std::size_t>(code)]) ega_blank &= row == 0;
    bool bios_blank = true;
    for (std::uint8_t row : BiosFace8x8()[static_cast<std::size_t>(code)]) bios_blank &= row == 0;
    EXPECT_EQ(ega_blank, blank_expected) << "8x14 code " << code;
    EXPECT_EQ(bios_blank, blank_expected) << "8x8 code " << code;
  }
}

}  // namespace
}  // namespace orb::platform::gfx
