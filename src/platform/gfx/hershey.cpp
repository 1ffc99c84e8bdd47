/*
 * Turns .jhf text into a font of polylines. ParseHershey pulls lines with NextLine, reads the two
 * header fields with ParseField, gathers exactly the counted characters and hands them to
 * ParsePairs, which fills one glyph's bounds and strokes. Once the records are read, the text box
 * is measured from the vertices. Everything is built in a local font and moved into the caller's
 * on success, so a failed parse leaves that font as it was and sets error.
 */
#include "platform/gfx/hershey.h"

#include <algorithm>
#include <climits>

namespace orb::platform::gfx {
namespace {

constexpr std::size_t kNumberChars = 5;
constexpr std::size_t kCountChars = 3;
constexpr std::size_t kHeaderChars = kNumberChars + kCountChars;

// A right-aligned decimal field; blanks before the digits only.
bool ParseField(std::string_view field, int& value) {
  // "   12" gives 12, while a blank after a digit fails in the loop below. Callers pass at most
  // five characters, so value cannot overflow.
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  if (at == field.size()) return false;
  value = 0;
  for (; at < field.size(); ++at) {
    if (field[at] < '0' || field[at] > '9') return false;
    value = value * 10 + (field[at] - '0');
  }
  return true;
}

// Accepts '!' to '~', which Coordinate maps to -49 to 44. The space is excluded: it is valid only
// as the first half of a pen lift.
bool IsCoordinate(char c) {
  return c > ' ' && c <= '~';
}
int Coordinate(char c) {
  return c - 'R';
}

// The next line of text from at (without its end of line); false at the end of the text.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  const std::size_t end = text.find('\n', at);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(at, stop - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Steps past the newline, or to the end of the text when the last line has none. A final newline
  // therefore gives no extra empty line.
  at = end == std::string_view::npos ? text.size() : end + 1;
  return true;
}

bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Records are counted from 0 in the code and from 1 in messages.
std::string Where(int record, std::string_view what) {
  return "glyph record " + std::to_string(record + 1) + ": " + std::string(what);
}

// The strokes of one record's pairs (bounds first). points is scratch space kept between
// records, so each stroke is allocated once at its own size.
bool ParsePairs(std::string_view pairs, HersheyGlyph& glyph, std::vector<HersheyPoint>& points,
                std::string& error, int record) {
  // Reading the first pair unchecked relies on ParseHershey, which refuses a count below 1 and
  // sizes pairs to the count.
  if (!IsCoordinate(pairs[0]) || !IsCoordinate(pairs[1])) {
    error = Where(record, "bad bounds");
    return false;
  }
  glyph.left = Coordinate(pairs[0]);
  glyph.right = Coordinate(pairs[1]);
  if (glyph.left > glyph.right) {
    error = Where(record, "left bound beyond the right bound");
    return false;
  }
  // Lifts separate strokes, so n of them leave at most n + 1 strokes to reserve.
  std::size_t pen_ups = 0;
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') ++pen_ups;
  }
  glyph.strokes.reserve(pen_ups + 1);
  auto end_stroke = [&] {
    // Two lifts in a row, or one at either end, add no empty stroke.
    if (!points.empty()) glyph.strokes.emplace_back(points.begin(), points.end());
    points.clear();
  };
  points.clear();
  // "MWRMNV RRMVV" gives bounds -5 and 5, then the stroke (0,-5) (-4,4), a lift, and the stroke
  // (0,-5) (4,4).
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    const char x = pairs[i];
    const char y = pairs[i + 1];
    // Tested before the coordinate check, which would refuse the space.
    if (x == ' ' && y == 'R') {
      end_stroke();
      continue;
    }
    if (!IsCoordinate(x) || !IsCoordinate(y)) {
      error = Where(record, "bad coordinate");
      return false;
    }
    points.push_back({Coordinate(x), Coordinate(y)});
  }
  // The last stroke has no lift after it to close it.
  end_stroke();
  return true;
}

}  // namespace

const HersheyGlyph* HersheyFont::Glyph(unsigned char code) const {
  // Without this test a low code would wrap to a huge index. 'H' is 72, so index 40. The pointer
  // returned points into glyphs and lasts only until that vector changes.
  if (code < kFirstCode) return nullptr;
  const std::size_t index = code - kFirstCode;
  return index < glyphs.size() ? &glyphs[index] : nullptr;
}

bool ParseHershey(std::string_view text, HersheyFont& font, std::string& error) {
  HersheyFont parsed;
  parsed.glyphs.reserve(HersheyFont::kMaxGlyphs);
  std::string pairs;
  std::vector<HersheyPoint> points;
  std::size_t at = 0;
  std::string_view line;
  int record = 0;
  while (NextLine(text, at, line)) {
    // Blank lines are skipped only between records; within a record they count as continuation
    // text.
    if (Blank(line)) continue;
    if (line.size() < kHeaderChars) {
      error = Where(record, "line too short for the glyph number and count");
      return false;
    }
    HersheyGlyph glyph;
    int count = 0;
    if (!ParseField(line.substr(0, kNumberChars), glyph.number)) {
      error = Where(record, "bad glyph number");
      return false;
    }
    // The count includes the bounds pair, so 1 is a valid glyph without strokes.
    if (!ParseField(line.substr(kNumberChars, kCountChars), count) || count < 1) {
      error = Where(record, "bad coordinate count");
      return false;
    }
    // The pairs, joined over the continuation lines of a long record.
    const std::size_t wanted = 2 * static_cast<std::size_t>(count);
    pairs.assign(line.substr(kHeaderChars));
    // With a count of 40, 80 characters are wanted: a 72-column line supplies 64 after its header
    // and the next line the other 16.
    while (pairs.size() < wanted) {
      std::string_view more;
      if (!NextLine(text, at, more)) {
        error = Where(record, "cut short");
        return false;
      }
      pairs.append(more);
    }
    // Trailing blanks are tolerated and then cut off by the resize.
    if (!Blank(std::string_view(pairs).substr(wanted))) {
      error = Where(record, "more coordinates than its count");
      return false;
    }
    pairs.resize(wanted);
    if (!ParsePairs(pairs, glyph, points, error, record)) return false;
    // A record beyond the limit is still parsed, so an error in it fails the whole text.
    if (parsed.glyphs.size() < HersheyFont::kMaxGlyphs) parsed.glyphs.push_back(std::move(glyph));
    ++record;
  }
  if (parsed.glyphs.empty()) {
    error = "no glyph records";
    return false;
  }

  // The text box: the extent of 'H', or of every glyph when the font has no 'H' to measure.
  int top = INT_MAX;
  // top above bottom means that nothing has been measured; a single vertex makes top <= bottom.
  int bottom = INT_MIN;
  auto measure = [&](const HersheyGlyph& glyph) {
    for (const auto& stroke : glyph.strokes) {
      for (const HersheyPoint& point : stroke) {
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
      }
    }
  };
  if (const HersheyGlyph* capital = parsed.Glyph('H')) measure(*capital);
  // Also taken when 'H' exists but has no vertices.
  if (top > bottom) {
    for (const HersheyGlyph& glyph : parsed.glyphs) measure(glyph);
  }
  if (top > bottom) top = bottom = 0;
  parsed.cap_top = top;
  parsed.baseline = bottom;
  font = std::move(parsed);
  error.clear();
  return true;
}

}  // namespace orb::platform::gfx
