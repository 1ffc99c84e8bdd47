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
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/bitmap_faces.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/hershey.h"
#include "platform/gfx/line_walk.h"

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

// Small: n/16 across x, n/12 down y; the other stroked fonts n/7 both ways.
StrokedScale ScaleOf(Font font) {
  if (font == Font::kSmall) return {3, 4, 48};
  return {1, 1, 7};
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

// The linked-in file of a stroked font ("" for the default font).
std::string_view FileOf(Font font) {
  switch (font) {
    case Font::kSmall:
    case Font::kSansSerif:
      return "rowmans";
    case Font::kTriplex:
      return "rowmant";
    case Font::kGothic:
      return "gothgbt";
    case Font::kDefault:
      break;
  }
  return "";
}

// The linked-in glyphs of a stroked font, parsed once, when the font is first measured or drawn
// (each font on its own); nullptr when they do not parse. Kept to the end of the process
// without being taken apart at its exit.
const HersheyFont* LinkedInFont(Font font) {
  const ParsedFont* parsed = nullptr;
  switch (font) {
    case Font::kSmall:
    case Font::kSansSerif: {
      static const ParsedFont& rowmans = *new ParsedFont(Parse("rowmans"));
      parsed = &rowmans;
      break;
    }
    case Font::kTriplex: {
      static const ParsedFont& rowmant = *new ParsedFont(Parse("rowmant"));
      parsed = &rowmant;
      break;
    }
    case Font::kGothic: {
      static const ParsedFont& gothgbt = *new ParsedFont(Parse("gothgbt"));
      parsed = &gothgbt;
      break;
    }
    case Font::kDefault:
      return nullptr;
  }
  return parsed != nullptr && parsed->ok ? &parsed->font : nullptr;
}

int FloorDiv(long long numerator, long long denominator) {
  const long long quotient = numerator / denominator;
  return static_cast<int>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

int CeilDiv(long long numerator, long long denominator) {
  return -FloorDiv(-numerator, denominator);
}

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
    case HorizontalJustify::kLeft:
      corner.left = x;
      break;
    case HorizontalJustify::kCentre:
      corner.left = x - (box_width - 1) / 2;
      break;
    case HorizontalJustify::kRight:
      corner.left = x - box_width + 1;
      break;
  }
  switch (text.vertical) {
    case VerticalJustify::kTop:
      corner.top = y;
      break;
    case VerticalJustify::kCentre:
      corner.top = y - (box_height - 1) / 2;
      break;
    case VerticalJustify::kBottom:
      corner.top = y - box_height + 1;
      break;
  }
  return corner;
}

bool ValidFont(Font font) {
  const int number = static_cast<int>(font);
  return number >= 0 && number < kFontCount;
}

}  // namespace

// The pixels of one glyph at one font, size, direction and phase, as offsets from the glyph's
// origin, each once, with their extent. The phase is the fraction of a pixel (in units of
// 1/denominator) at which the glyph starts along the text: the same glyph lands on the same
// pixels at every start with the same phase.
struct GlyphPixels {
  struct Offset {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator<(const Offset& other) const { return y != other.y ? y < other.y : x < other.x; }
    bool operator==(const Offset& other) const = default;
  };
  std::vector<Offset> offsets;
  int left = 0, top = 0, right = -1, bottom = -1;
};

// A whole stroked text at one font, size and direction: its box and, glyph by glyph, how far
// along the text the glyph's pixels start. Built once per text, so a field that shows a text
// it showed before copies the glyphs' pixels without measuring or placing anything again.
struct Graphics::TextLayout {
  struct Placed {
    int along = 0;  // pixels from the box's start
    const GlyphPixels* pixels = nullptr;
  };
  int width = 0;               // TextWidth
  int height = 0;              // TextHeight
  std::vector<Placed> glyphs;  // those that set pixels
};

struct Graphics::TextCache {
  std::unordered_map<std::uint32_t, GlyphPixels> glyphs;  // never dropped: a few thousand at most
  std::unordered_map<std::string, TextLayout> texts;      // key: font, size, direction, text
  std::string key;                                        // the key being looked up
};

namespace {
// The texts laid out are dropped all at once when there are this many (the data rows' numbers
// take thousands of values over a long track).
constexpr std::size_t kMaxLaidOutTexts = 4096;
}  // namespace

int Graphics::RegisterFont(Font font) {
  if (!ValidFont(font)) {
    result_ = kInvalidFontNum;
    return kInvalidFontNum;
  }
  const int number = static_cast<int>(font);
  // The glyphs are parsed when the font is first used, not at start-up.
  if (font != Font::kDefault && LinkedInHersheyFile(FileOf(font)).empty()) {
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
  text_.direction =
      direction == Direction::kVertical ? Direction::kVertical : Direction::kHorizontal;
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
  const StrokedScale scale = ScaleOf(text_.font);
  return CeilDiv(AdvanceUnits(*font, text) * scale.x_numerator * text_.size, scale.denominator);
}

int Graphics::TextHeight(std::string_view /*text*/) const {
  if (text_.font == Font::kDefault) return kCellPixels * text_.size;
  const HersheyFont* font = LinkedInFont(text_.font);
  if (font == nullptr) return 0;
  const StrokedScale scale = ScaleOf(text_.font);
  return FloorDiv(static_cast<long long>(font->baseline - font->cap_top) * scale.y_numerator *
                      text_.size,
                  scale.denominator) +
         1;
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  last_text_ink_ = TextInk{};
  if (!Ready()) return;
  text = text.substr(0, kMaxTextChars);
  int width = 0;
  int height = 0;
  if (text_.font == Font::kDefault) {
    DrawBitmapText(x, y, text);
    width = TextWidth(text);
    height = TextHeight(text);
  } else {
    const TextLayout* layout = StrokedLayout(text);
    if (layout == nullptr) return;
    DrawStrokedText(x, y, *layout);
    width = layout->width;
    height = layout->height;
  }
  // Horizontal text is remembered with its box, for a display that shows it as text.
  if (text_.direction != Direction::kHorizontal || text.empty()) return;
  if (width <= 0 || height <= 0) return;
  const int along = text_.horizontal == HorizontalJustify::kLeft     ? 0
                    : text_.horizontal == HorizontalJustify::kCentre ? (width - 1) / 2
                                                                     : width - 1;
  const int across = text_.vertical == VerticalJustify::kTop      ? 0
                     : text_.vertical == VerticalJustify::kCentre ? (height - 1) / 2
                                                                  : height - 1;
  TextRun run;
  run.x0 = viewport_.x1 + x - along;
  run.y0 = viewport_.y1 + y - across;
  run.x1 = run.x0 + width;
  run.y1 = run.y0 + height;
  run.text = std::string(text);
  run.colour = static_cast<std::uint8_t>(colour_ & 15);
  run.fingerprint = canvas_.Fingerprint(run.x0, run.y0, run.x1, run.y1);
  canvas_.AddTextRun(std::move(run));
}


namespace {

// Where text may write straight into the canvas (screen coordinates, corners included): the
// viewport when it clips, else the canvas.
struct OpenRect {
  long long left = 0, top = 0, right = Canvas::kWidth - 1, bottom = Canvas::kHeight - 1;
  bool Holds(long long x1, long long y1, long long x2, long long y2) const {
    return x1 >= left && y1 >= top && x2 <= right && y2 <= bottom;
  }
};

OpenRect OpenRectOf(const Viewport& viewport) {
  OpenRect open;
  if (viewport.clip) {
    open.left = std::max<long long>(open.left, viewport.x1);
    open.top = std::max<long long>(open.top, viewport.y1);
    open.right = std::min<long long>(open.right, viewport.x2);
    open.bottom = std::min<long long>(open.bottom, viewport.y2);
  }
  return open;
}

// The pixels of a one-pixel line from (x1, y1) to (x2, y2), ends included: the same Bresenham
// walk as the interface's lines, so a cached glyph is pixel for pixel its strokes.
void AddLine(int x1, int y1, int x2, int y2, std::vector<GlyphPixels::Offset>& out) {
  WalkLine(x1, y1, x2, y2, [&](int x, int y, unsigned) {
    out.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  });
}

// The cache key of a glyph: font, size (1..10), direction, phase (below the denominator, at most
// 48) and glyph (below 96).
std::uint32_t GlyphKey(Font font, int size, bool vertical, int phase, int glyph) {
  std::uint32_t key = static_cast<std::uint32_t>(font);
  key = key * 16 + static_cast<std::uint32_t>(size);
  key = key * 2 + (vertical ? 1U : 0U);
  key = key * 64 + static_cast<std::uint32_t>(phase);
  return key * 128 + static_cast<std::uint32_t>(glyph);
}

GlyphPixels BuildGlyphPixels(const HersheyFont& font, const HersheyGlyph& glyph,
                             const StrokedScale& scale, int size, bool vertical, int phase) {
  const long long x_factor = static_cast<long long>(scale.x_numerator) * size;
  const long long y_factor = static_cast<long long>(scale.y_numerator) * size;
  auto offset = [&](const HersheyPoint& point, int& ox, int& oy) {
    const int along = FloorDiv(phase + (point.x - glyph.left) * x_factor, scale.denominator);
    const int across = FloorDiv((point.y - font.cap_top) * y_factor, scale.denominator);
    ox = vertical ? across : along;
    oy = vertical ? -along : across;
  };
  GlyphPixels pixels;
  for (const auto& stroke : glyph.strokes) {
    int from_x = 0;
    int from_y = 0;
    offset(stroke[0], from_x, from_y);
    if (stroke.size() == 1) AddLine(from_x, from_y, from_x, from_y, pixels.offsets);
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      int to_x = 0;
      int to_y = 0;
      offset(stroke[i], to_x, to_y);
      AddLine(from_x, from_y, to_x, to_y, pixels.offsets);
      from_x = to_x;
      from_y = to_y;
    }
  }
  std::sort(pixels.offsets.begin(), pixels.offsets.end());
  pixels.offsets.erase(std::unique(pixels.offsets.begin(), pixels.offsets.end()),
                       pixels.offsets.end());
  if (!pixels.offsets.empty()) {
    pixels.left = pixels.top = INT_MAX;
    pixels.right = pixels.bottom = INT_MIN;
    for (const GlyphPixels::Offset& o : pixels.offsets) {
      pixels.left = std::min<int>(pixels.left, o.x);
      pixels.right = std::max<int>(pixels.right, o.x);
      pixels.top = std::min<int>(pixels.top, o.y);
      pixels.bottom = std::max<int>(pixels.bottom, o.y);
    }
  }
  return pixels;
}

}  // namespace

const Graphics::TextLayout* Graphics::StrokedLayout(std::string_view text) {
  const HersheyFont* font = LinkedInFont(text_.font);
  if (font == nullptr) return nullptr;
  if (!text_cache_) text_cache_ = std::make_shared<TextCache>();
  TextCache& cache = *text_cache_;
  const bool vertical = text_.direction == Direction::kVertical;
  cache.key.clear();
  cache.key.push_back(static_cast<char>(text_.font));
  cache.key.push_back(static_cast<char>(text_.size));
  cache.key.push_back(vertical ? 'v' : 'h');
  cache.key.append(text);
  if (const auto found = cache.texts.find(cache.key); found != cache.texts.end()) {
    return &found->second;
  }
  if (cache.texts.size() >= kMaxLaidOutTexts) cache.texts.clear();

  TextLayout layout;
  layout.width = TextWidth(text);
  layout.height = TextHeight(text);
  const StrokedScale scale = ScaleOf(text_.font);
  const int x_factor = scale.x_numerator * text_.size;
  long long pen_units = 0;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    const HersheyGlyph* glyph = font->Glyph(code);
    if (glyph == nullptr) continue;
    const long long start = pen_units * x_factor;
    const int start_pixels = FloorDiv(start, scale.denominator);
    const int phase =
        static_cast<int>(start - static_cast<long long>(start_pixels) * scale.denominator);
    pen_units += glyph->Advance();

    const std::uint32_t key =
        GlyphKey(text_.font, text_.size, vertical, phase, code - HersheyFont::kFirstCode);
    auto found = cache.glyphs.find(key);
    if (found == cache.glyphs.end()) {
      found = cache.glyphs
                  .emplace(key, BuildGlyphPixels(*font, *glyph, scale, text_.size, vertical, phase))
                  .first;
    }
    if (found->second.offsets.empty()) continue;
    layout.glyphs.push_back({start_pixels, &found->second});
  }
  return &cache.texts.emplace(cache.key, std::move(layout)).first->second;
}

template <typename Visit>
void Graphics::ForEachStrokedGlyph(int x, int y, const TextLayout& layout, Visit visit) {
  const bool vertical = text_.direction == Direction::kVertical;
  const int width = layout.width;
  const int height = layout.height;
  const BoxCorner box =
      vertical ? PlaceBox(x, y, height, width, text_) : PlaceBox(x, y, width, height, text_);
  const int bottom = box.top + width - 1;  // where vertical text starts
  for (const TextLayout::Placed& glyph : layout.glyphs) {
    visit(vertical ? box.left : box.left + glyph.along, vertical ? bottom - glyph.along : box.top,
          *glyph.pixels);
  }
}

void TextInk::Add(long long left, long long top, long long right, long long bottom) {
  const auto clamp = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
  };
  if (empty) {
    *this = {clamp(left), clamp(top), clamp(right), clamp(bottom), false};
    return;
  }
  x1 = std::min(x1, clamp(left));
  y1 = std::min(y1, clamp(top));
  x2 = std::max(x2, clamp(right));
  y2 = std::max(y2, clamp(bottom));
}

void Graphics::DrawStrokedText(int x, int y, const TextLayout& text) {
  // A glyph inside the open rectangle is written straight into the canvas, one that reaches
  // beyond goes pixel by pixel through the clipping.
  const OpenRect open = OpenRectOf(viewport_);
  const auto colour = static_cast<std::uint8_t>(colour_ & (Canvas::kColours - 1));
  std::uint8_t* const canvas_pixels = canvas_.Pixels();
  bool changed = false;
  ForEachStrokedGlyph(x, y, text, [&](int origin_x, int origin_y, const GlyphPixels& pixels) {
    last_text_ink_.Add(static_cast<long long>(origin_x) + pixels.left,
                       static_cast<long long>(origin_y) + pixels.top,
                       static_cast<long long>(origin_x) + pixels.right,
                       static_cast<long long>(origin_y) + pixels.bottom);
    const long long screen_x = static_cast<long long>(origin_x) + viewport_.x1;
    const long long screen_y = static_cast<long long>(origin_y) + viewport_.y1;
    if (open.Holds(screen_x + pixels.left, screen_y + pixels.top, screen_x + pixels.right,
                   screen_y + pixels.bottom)) {
      const long long origin = screen_y * Canvas::kWidth + screen_x;
      for (const GlyphPixels::Offset& o : pixels.offsets) {
        std::uint8_t& pixel = canvas_pixels[origin + o.y * Canvas::kWidth + o.x];
        if (pixel != colour) {
          pixel = colour;
          changed = true;
        }
      }
    } else {
      for (const GlyphPixels::Offset& o : pixels.offsets) {
        Plot(origin_x + o.x, origin_y + o.y, colour_);
      }
    }
  });
  if (changed) canvas_.Touch();
}

void Graphics::DrawBitmapText(int x, int y, std::string_view text) {
  const Face8x8& face = BiosFace8x8();
  const int n = text_.size;
  const int cell = kCellPixels * n;
  const bool vertical = text_.direction == Direction::kVertical;
  const int width = TextWidth(text);
  const BoxCorner box =
      vertical ? PlaceBox(x, y, cell, width, text_) : PlaceBox(x, y, width, cell, text_);
  const int bottom = box.top + width - 1;
  const OpenRect open = OpenRectOf(viewport_);
  const auto colour = static_cast<std::uint8_t>(colour_ & (Canvas::kColours - 1));
  std::uint8_t* const canvas_pixels = canvas_.Pixels();
  bool changed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& rows = face[static_cast<unsigned char>(text[i])];
    const int start = static_cast<int>(i) * cell;
    // The cell in viewport coordinates: written straight into the canvas when it is open.
    const long long cell_left = vertical ? box.left : box.left + start;
    const long long cell_top = vertical ? bottom - start - cell + 1 : box.top;
    last_text_ink_.Add(cell_left, cell_top, cell_left + cell - 1, cell_top + cell - 1);
    const bool inside =
        open.Holds(cell_left + viewport_.x1, cell_top + viewport_.y1,
                   cell_left + viewport_.x1 + cell - 1, cell_top + viewport_.y1 + cell - 1);
    auto set = [&](int px, int py) {
      if (!inside) {
        Plot(px, py, colour_);
        return;
      }
      std::uint8_t& pixel =
          canvas_pixels[static_cast<std::size_t>(py + viewport_.y1) * Canvas::kWidth +
                        static_cast<std::size_t>(px + viewport_.x1)];
      if (pixel != colour) {
        pixel = colour;
        changed = true;
      }
    };
    for (int row = 0; row < kCellPixels; ++row) {
      for (int column = 0; column < kCellPixels; ++column) {
        if (((rows[row] >> (7 - column)) & 1U) == 0) continue;
        // One font pixel is an n x n block.
        for (int a = 0; a < n; ++a) {
          for (int d = 0; d < n; ++d) {
            const int along = start + column * n + a;
            const int across = row * n + d;
            if (vertical) {
              set(box.left + across, bottom - along);
            } else {
              set(box.left + along, box.top + across);
            }
          }
        }
      }
    }
  }
  if (changed) canvas_.Touch();
}

}  // namespace orb::platform::gfx
