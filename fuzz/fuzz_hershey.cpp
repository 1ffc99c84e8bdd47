// The .jhf reader over any bytes: it accepts or refuses without a crash, and a font it accepts
// is well formed (at most 96 glyphs, bounds in order, coordinates in the letter range, no empty
// stroke, the capital line above the baseline).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "platform/gfx/hershey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb::platform::gfx;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HersheyFont font;
  std::string error;
  if (!ParseHershey(text, font, error)) {
    orb::fuzz::Require(!error.empty(), "a refusal says why");
    return 0;
  }
  orb::fuzz::Require(!font.glyphs.empty(), "an accepted font has glyphs");
  orb::fuzz::Require(font.glyphs.size() <= HersheyFont::kMaxGlyphs, "at most 96 glyphs");
  orb::fuzz::Require(font.cap_top <= font.baseline, "capital line above the baseline");
  auto in_range = [](int value) { return value >= '!' - 'R' && value <= '~' - 'R'; };
  for (const HersheyGlyph& glyph : font.glyphs) {
    orb::fuzz::Require(glyph.left <= glyph.right, "bounds in order");
    for (const auto& stroke : glyph.strokes) {
      orb::fuzz::Require(!stroke.empty(), "no empty stroke");
      for (const HersheyPoint& point : stroke) {
        orb::fuzz::Require(in_range(point.x) && in_range(point.y), "coordinates in range");
      }
    }
  }
  return 0;
}
