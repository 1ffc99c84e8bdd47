// Text of the graphics interface: the stroked Hershey fonts and the 8x8 default font.
//
// The text box: TextWidth pixels along the text by TextHeight across it. Horizontal text: columns
// left..left + TextWidth - 1, rows top..top + TextHeight - 1; vertical text turns it on its side
// (TextHeight columns, TextWidth rows).
// - Default font, size n: cells of 8n x 8n pixels, one a character.
// - Stroked fonts: the box spans the font's capital line to its baseline. A vertex (u, v) in font
//   units, u along the text from the left bound of the first glyph and v down from the capital
//   line, lands on pixel (floor(u * sx), floor(v * sy)) of the box; the strokes between vertices
//   are solid one-pixel lines. TextWidth = ceil(sum of advances * sx) and TextHeight =
//   floor((baseline - capital line) * sy) + 1, so capitals and digits lie inside the box;
//   descenders, parentheses and the like reach below or above it.
//   Small, size n: sx = n/16, sy = n/12 (size n is n/4 of size 4). At size 4 capitals take 8 rows
//   (a 9-pixel data row holds them with a row to spare), a digit advances 5 pixels with its ink
//   in those 5 columns (the 7x9 marker picture holds it), and 6-character values take about 30
//   pixels of a 50-pixel column. Triplex, Sans Serif and Gothic: sx = sy = n/7 (Triplex size 3
//   capitals are 10 pixels across, so the vertical title fits its banner).
//   Characters the font has no glyph for (outside 32..127) draw nothing and take no room.
// - Justification places the box: left/top puts its first column/row on the point, right/bottom
//   its last, centre the one (extent - 1) / 2 from the first.
// - Vertical text reads from bottom to top, turned 90 degrees counter-clockwise (the tops of the
//   letters face left); horizontal justification moves the box across x, vertical along y.
#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/bitmap_faces.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/hershey.h"

namespace orb::platform::gfx {
namespace {

constexpr int kFontCount = 5;
constexpr int kMinSize = 1;
constexpr int kMaxSize = 10;
constexpr int kCellPixels = 8;  // default font cell at size 1
// Texts are measured and drawn up to this many characters; the rest would lie thousands of
// pixels beyond the screen, and the bound keeps every coordinate well inside an int.
constexpr std::size_t kMaxTextChars = 4096;

// Pixels per font unit at size n: n * numerator / denominator, per axis.
struct StrokedScale {
  int x_numerator = 1;
  int y_numerator = 1;
  int denominator = 1;
};

struct StrokedFont {
  const char* file = "";
  StrokedScale scale;
};

StrokedFont StrokedFontOf(Font font) {
  switch (font) {
    case Font::kSmall: return {"rowmans", {3, 4, 48}};
    case Font::kTriplex: return {"rowmant", {1, 1, 7}};
    case Font::kSansSerif: return {"rowmans", {1, 1, 7}};
    case Font::kGothic: return {"gothgbt", {1, 1, 7}};
    case Font::kDefault: break;
  }
  return {};
}

struct ParsedFont {
  bool ok = false;
  HersheyFont font;
};

ParsedFont Parse(std::string_view file) {
  ParsedFont parsed;
  std::string error;
  parsed.ok = ParseHershey(LinkedInHersheyFile(file), parsed.font, error);
  return parsed;
}

// The linked-in glyphs of a stroked font, parsed once; nullptr when they do not parse.
const HersheyFont* LinkedInFont(Font font) {
  static const ParsedFont rowmans = Parse("rowmans");
  static const ParsedFont rowmant = Parse("rowmant");
  static const ParsedFont gothgbt = Parse("gothgbt");
  const std::string_view file = StrokedFontOf(font).file;
  const ParsedFont* parsed = file == "rowmans"   ? &rowmans
                             : file == "rowmant" ? &rowmant
                             : file == "gothgbt" ? &gothgbt
                                                 : nullptr;
  return parsed != nullptr && parsed->ok ? &parsed->font : nullptr;
}

int FloorDiv(long long numerator, long long denominator) {
  const long long quotient = numerator / denominator;
  return static_cast<int>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

int CeilDiv(long long numerator, long long denominator) {
  return -FloorDiv(-numerator, denominator);
}

// floor(n / d) by a multiply and a shift for the numerators text meets (|n| < 2^22) and the
// divisors of the scales (1..64), by a division beyond: drawing divides twice a vertex, and a
// division costs several multiplies.
class FloorDivider {
 public:
  explicit FloorDivider(int divisor)
      : divisor_(divisor),
        reciprocal_(((std::uint64_t{1} << kShift) + static_cast<std::uint64_t>(divisor) - 1) /
                    static_cast<std::uint64_t>(divisor)) {}
  int operator()(long long numerator) const {
    if (numerator <= -kFastLimit || numerator >= kFastLimit) return FloorDiv(numerator, divisor_);
    // The bias, a multiple of the divisor, keeps the numerator positive; below 2^36 / divisor
    // (here under 2^22 * 65) the rounded-up reciprocal gives the exact quotient.
    const auto biased = static_cast<std::uint64_t>(numerator + kBiasQuotient * divisor_);
    return static_cast<int>((biased * reciprocal_) >> kShift) - kBiasQuotient;
  }

 private:
  static constexpr int kShift = 36;
  static constexpr long long kFastLimit = 1 << 22;
  static constexpr long long kBiasQuotient = kFastLimit;
  long long divisor_;
  std::uint64_t reciprocal_;
};

long long AdvanceUnits(const HersheyFont& font, std::string_view text) {
  long long units = 0;
  for (const char c : text) {
    if (const HersheyGlyph* glyph = font.Glyph(static_cast<unsigned char>(c))) {
      units += glyph->Advance();
    }
  }
  return units;
}

// The top-left pixel of a box of box_width x box_height placed at (x, y) as justified.
struct BoxCorner {
  int left = 0;
  int top = 0;
};

BoxCorner PlaceBox(int x, int y, int box_width, int box_height, const TextSettings& text) {
  BoxCorner corner;
  switch (text.horizontal) {
    case HorizontalJustify::kLeft: corner.left = x; break;
    case HorizontalJustify::kCentre: corner.left = x - (box_width - 1) / 2; break;
    case HorizontalJustify::kRight: corner.left = x - box_width + 1; break;
  }
  switch (text.vertical) {
    case VerticalJustify::kTop: corner.top = y; break;
    case VerticalJustify::kCentre: corner.top = y - (box_height - 1) / 2; break;
    case VerticalJustify::kBottom: corner.top = y - box_height + 1; break;
  }
  return corner;
}

bool ValidFont(Font font) {
  const int number = static_cast<int>(font);
  return number >= 0 && number < kFontCount;
}

}  // namespace

int Graphics::RegisterFont(Font font) {
  if (!ValidFont(font)) {
    result_ = kInvalidFontNum;
    return kInvalidFontNum;
  }
  const int number = static_cast<int>(font);
  if (font != Font::kDefault && LinkedInFont(font) == nullptr) {
    result_ = kInvalidFont;
    return kInvalidFont;
  }
  fonts_registered_[number] = true;
  return number;
}

void Graphics::SetTextStyle(Font font, Direction direction, int size) {
  if (!ValidFont(font)) {
    result_ = kInvalidFontNum;
    font = text_.font;
  } else if (font != Font::kDefault && !fonts_registered_[static_cast<int>(font)]) {
    // Every font is linked in, so one not yet made known is made known now.
    if (RegisterFont(font) < 0) {
      result_ = kFontNotFound;
      font = text_.font;
    }
  }
  text_.font = font;
  text_.direction = direction == Direction::kVertical ? Direction::kVertical : Direction::kHorizontal;
  text_.size = size < kMinSize ? kMinSize : size > kMaxSize ? kMaxSize : size;
}

void Graphics::SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical) {
  const int h = static_cast<int>(horizontal);
  const int v = static_cast<int>(vertical);
  if (h < 0 || h > 2 || v < 0 || v > 2) {
    result_ = kError;
    return;
  }
  text_.horizontal = horizontal;
  text_.vertical = vertical;
}

int Graphics::TextWidth(std::string_view text) const {
  text = text.substr(0, kMaxTextChars);
  if (text_.font == Font::kDefault) {
    return kCellPixels * text_.size * static_cast<int>(text.size());
  }
  const HersheyFont* font = LinkedInFont(text_.font);
  if (font == nullptr) return 0;
  const StrokedScale scale = StrokedFontOf(text_.font).scale;
  return CeilDiv(AdvanceUnits(*font, text) * scale.x_numerator * text_.size, scale.denominator);
}

int Graphics::TextHeight(std::string_view /*text*/) const {
  if (text_.font == Font::kDefault) return kCellPixels * text_.size;
  const HersheyFont* font = LinkedInFont(text_.font);
  if (font == nullptr) return 0;
  const StrokedScale scale = StrokedFontOf(text_.font).scale;
  return FloorDiv(static_cast<long long>(font->baseline - font->cap_top) * scale.y_numerator *
                      text_.size,
                  scale.denominator) +
         1;
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  if (!Ready()) return;
  text = text.substr(0, kMaxTextChars);
  if (text_.font == Font::kDefault) {
    DrawBitmapText(x, y, text);
  } else {
    DrawStrokedText(x, y, text);
  }
}

void Graphics::DrawStrokedText(int x, int y, std::string_view text) {
  const HersheyFont* font = LinkedInFont(text_.font);
  if (font == nullptr) return;
  const StrokedScale scale = StrokedFontOf(text_.font).scale;
  const int x_factor = scale.x_numerator * text_.size;
  const int y_factor = scale.y_numerator * text_.size;
  const FloorDivider divide(scale.denominator);
  const bool vertical = text_.direction == Direction::kVertical;
  const int width = TextWidth(text);
  const int height = TextHeight(text);
  const BoxCorner box = vertical ? PlaceBox(x, y, height, width, text_)
                                 : PlaceBox(x, y, width, height, text_);
  const int bottom = box.top + width - 1;  // where vertical text starts

  // Font units to viewport pixels.
  auto to_pixel = [&](long long along_units, int down_units, int& px, int& py) {
    const int along = divide(along_units * x_factor);
    const int across = divide(static_cast<long long>(down_units - font->cap_top) * y_factor);
    px = vertical ? box.left + across : box.left + along;
    py = vertical ? bottom - along : box.top + across;
  };

  // Strokes are solid whatever the line style.
  const LineStyle saved_style = line_style_;
  line_style_ = LineStyle::kSolid;
  long long pen_units = 0;
  for (const char c : text) {
    const HersheyGlyph* glyph = font->Glyph(static_cast<unsigned char>(c));
    if (glyph == nullptr) continue;
    for (const auto& stroke : glyph->strokes) {
      int from_x = 0;
      int from_y = 0;
      to_pixel(pen_units + stroke[0].x - glyph->left, stroke[0].y, from_x, from_y);
      if (stroke.size() == 1) PlotLine(from_x, from_y, from_x, from_y, colour_);
      for (std::size_t i = 1; i < stroke.size(); ++i) {
        int to_x = 0;
        int to_y = 0;
        to_pixel(pen_units + stroke[i].x - glyph->left, stroke[i].y, to_x, to_y);
        PlotLine(from_x, from_y, to_x, to_y, colour_);
        from_x = to_x;
        from_y = to_y;
      }
    }
    pen_units += glyph->Advance();
  }
  line_style_ = saved_style;
}

void Graphics::DrawBitmapText(int x, int y, std::string_view text) {
  const Face8x8& face = BiosFace8x8();
  const int n = text_.size;
  const int cell = kCellPixels * n;
  const bool vertical = text_.direction == Direction::kVertical;
  const int width = TextWidth(text);
  const BoxCorner box = vertical ? PlaceBox(x, y, cell, width, text_)
                                 : PlaceBox(x, y, width, cell, text_);
  const int bottom = box.top + width - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& rows = face[static_cast<unsigned char>(text[i])];
    const int start = static_cast<int>(i) * cell;
    for (int row = 0; row < kCellPixels; ++row) {
      for (int column = 0; column < kCellPixels; ++column) {
        if (((rows[row] >> (7 - column)) & 1U) == 0) continue;
        // One font pixel is an n x n block.
        for (int a = 0; a < n; ++a) {
          for (int d = 0; d < n; ++d) {
            const int along = start + column * n + a;
            const int across = row * n + d;
            if (vertical) {
              Plot(box.left + across, bottom - along, colour_);
            } else {
              Plot(box.left + along, box.top + across, colour_);
            }
          }
        }
      }
    }
  }
}

}  // namespace orb::platform::gfx
