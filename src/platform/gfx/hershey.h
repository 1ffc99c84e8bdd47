// Stroked fonts in the Hershey .jhf format, and the .jhf files linked into the program.
//
// A .jhf record: a 5-character glyph number, a 3-character count of coordinate pairs, then that
// many pairs of characters. The first pair holds the left and right bounds of the glyph, every
// other pair a vertex (x, y); each coordinate is the character's code minus 'R', y grows
// downwards, and the pair " R" lifts the pen. A record longer than a line continues on the next
// lines (the classic files break at 72 columns). Record i is character 32 + i.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orb::platform::gfx {

struct HersheyPoint {
  int x = 0;
  int y = 0;
};

struct HersheyGlyph {
  int number = 0;  // the Hershey glyph number
  int left = 0;    // bounds around the glyph's origin: the advance is right - left
  int right = 0;
  std::vector<std::vector<HersheyPoint>> strokes;  // polylines, the pen lifted between them
  int Advance() const { return right - left; }
};

struct HersheyFont {
  static constexpr int kFirstCode = 32;
  static constexpr int kMaxGlyphs = 96;  // characters 32..127
  std::vector<HersheyGlyph> glyphs;
  // The capital line and the baseline (y of the top and bottom of 'H'): the text box of the
  // font spans them.
  int cap_top = 0;
  int baseline = 0;
  // The glyph of character code, or nullptr when the font has none.
  const HersheyGlyph* Glyph(unsigned char code) const;
};

// Parses a .jhf text into font. False, with a reason in error, for a malformed text (a bad
// number or count, a record cut short, a coordinate out of range, no glyph at all); records
// past the 96th are ignored.
bool ParseHershey(std::string_view text, HersheyFont& font, std::string& error);

// The .jhf files linked into the program, by file name without extension ("rowmans",
// "rowmant", "gothgbt"); empty for a name that is not linked in.
std::string_view LinkedInHersheyFile(std::string_view name);

}  // namespace orb::platform::gfx
