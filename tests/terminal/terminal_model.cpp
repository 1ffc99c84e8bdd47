/*
 * Decodes the escape sequences a display writes to a terminal and keeps the pixels they leave, one
 * colour index a pixel. Feed splits the bytes and hands CSI sequences to Csi, APC strings to Apc
 * and DCS strings to Sixel, stopping when one of them returns false. They share the cursor cell
 * that Csi sets: a kitty image, or a sixel picture with scrolling on, lands there, so the move
 * must come first. Sixels are painted straight into sixel_layer_, while kitty images stay apart in
 * images_ until Picture lays them on top. ScaledCanvas makes the picture a test expects.
 */
#include "terminal_model.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/display/term_picture.h"
#include "platform/gfx/png.h"
#include "support/png_reading.h"

namespace orb::test {
namespace {

// Appends the decoded bytes to out without clearing it. Four characters give 24 bits, and each '='
// drops one byte from the end: "TQ==" has the values 19 and 16, so the top byte is 77, 'M', and
// the other two are not written.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      if (text[i + k] == '=') {
        v[k] = 0;
        ++pad;
      } else {
        v[k] = value(text[i + k]);
        // Once a '=' is seen, a further letter in the same group is an error, so "TQ=A" fails.
        if (v[k] < 0 || pad > 0) return false;
      }
    }
    const std::uint32_t bits = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                               (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(bits));
  }
  return true;
}

// "a=T,i=5,c=8" -> the value of key, or fallback.
long Key(std::string_view control, std::string_view key, long fallback) {
  std::size_t at = 0;
  while (at <= control.size()) {
    std::size_t comma = control.find(',', at);
    if (comma == std::string_view::npos) comma = control.size();
    const std::string_view pair = control.substr(at, comma - at);
    // The length test makes pair[key.size()] a valid read, and the '=' test keeps a key from
    // matching a longer one that begins the same way.
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=') {
      const std::string value(pair.substr(key.size() + 1));
      // A letter value comes back as its character code, a number as its value: "a=T" gives 'T',
      // "m=1" gives 1.
      if (!value.empty() && (value[0] < '0' || value[0] > '9')) return value[0];
      return std::strtol(value.c_str(), nullptr, 10);
    }
    at = comma + 1;
  }
  return fallback;
}

// Sixel colours arrive in whole per cents, so they rarely hit a palette entry exactly: a channel
// of 85 sent as 33 per cent comes back as 84. The smallest squared distance finds the entry meant;
// on a tie the lower index stays.
int NearestEga(int r, int g, int b) {
  int best = 0;
  long best_distance = LONG_MAX;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t ega = platform::gfx::EgaRgb(c);
    const long dr = r - long((ega >> 16) & 0xFF), dg = g - long((ega >> 8) & 0xFF),
               db = b - long(ega & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best;
}

}  // namespace

// The layer's size comes from WidthPx() and HeightPx(), which read the four size fields, so those
// must stay declared before sixel_layer_ in the class.
TerminalModel::TerminalModel(int columns, int rows, int cell_width_px, int cell_height_px)
    : columns_(columns), rows_(rows), cell_width_(cell_width_px), cell_height_(cell_height_px),
      sixel_layer_(static_cast<std::size_t>(WidthPx()) * HeightPx(), kUndrawn) {}

// The cursor, the pictures and a half-received kitty image carry over between calls, but a
// sequence cut off at the end of bytes is an error, so a caller passes whole sequences.
bool TerminalModel::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\033') {
      ++i;  // text: the tests of pictures look at pixels only
      continue;
    }
    if (i + 1 >= bytes.size()) {
      error_ = "a lone ESC at the end";
      return false;
    }
    const char kind = bytes[i + 1];
    if (kind == '[') {
      // Parameters run up to the first byte from 0x40 to 0x7E, which names the command: "24;1H"
      // gives "24;1" and 'H'.
      std::size_t j = i + 2;
      while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
      if (j >= bytes.size()) {
        error_ = "an unfinished CSI";
        return false;
      }
      if (!Csi(bytes.substr(i + 2, j - i - 2), bytes[j])) return false;
      i = j + 1;
    } else if (kind == '_' || kind == 'P') {
      const std::size_t end = bytes.find("\033\\", i + 2);
      if (end == std::string_view::npos) {
        error_ = "an unfinished string";
        return false;
      }
      // Apc gets only the body between the markers; Sixel gets the whole sequence with its ESC P
      // and ESC \, and skips them itself.
      const bool ok = kind == '_' ? Apc(bytes.substr(i + 2, end - i - 2))
                                  : Sixel(bytes.substr(i, end + 2 - i));
      if (!ok) return false;
      i = end + 2;
    } else {
      i += 2;
    }
  }
  return true;
}

// Commands other than these three are accepted and ignored. Text does not advance the cursor
// either, so it stays where the last 'H' put it.
bool TerminalModel::Csi(std::string_view parameters, char final_byte) {
  if (final_byte == 'H') {
    // Missing numbers keep the default of 1, so a bare 'H' goes to the top-left cell, stored as 0,
    // 0.
    int row = 1, column = 1;
    if (!parameters.empty()) {
      const std::string p(parameters);
      std::sscanf(p.c_str(), "%d;%d", &row, &column);
    }
    cursor_row_ = row - 1;
    cursor_column_ = column - 1;
  } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?80") {
    sixel_scrolling_off_ = final_byte == 'h';
  } else if (final_byte == 'J' && parameters == "2") {
    // Only the sixel layer is cleared; kitty images stay until a delete command removes them.
    std::fill(sixel_layer_.begin(), sixel_layer_.end(), kUndrawn);  // text and sixels go
  }
  return true;
}

bool TerminalModel::Apc(std::string_view body) {
  if (body.empty() || body[0] != 'G') {
    error_ = "an APC that is not kitty graphics";
    return false;
  }
  const std::size_t semicolon = body.find(';');
  const std::string_view control = body.substr(1, semicolon == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : semicolon - 1);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  longest_chunk_ = std::max(longest_chunk_, payload.size());
  // Only the first chunk is checked for its action and has its keys kept. Later chunks may carry
  // just m, and are joined to the payload until one comes without m=1.
  if (!receiving_) {
    const long action = Key(control, "a", 't');
    if (action == 'd') {
      const long what = Key(control, "d", 'a');
      if (what == 'a' || what == 'A') images_.clear();
      return true;
    }
    if (action != 'T') {
      error_ = "a kitty action the model does not know: " + std::string(control);
      return false;
    }
    pending_control_ = control;
    pending_payload_.clear();
  }
  pending_payload_ += payload;
  receiving_ = Key(control, "m", 0) == 1;
  if (receiving_) return true;

  const std::string_view keys = pending_control_;
  // The fallbacks differ from the wanted values, so a key left out fails just like a wrong one.
  if (Key(keys, "f", 32) != 100 || Key(keys, "q", 0) != 2 || Key(keys, "C", 0) != 1) {
    error_ = "kitty keys other than f=100, q=2, C=1: " + pending_control_;
    return false;
  }
  std::vector<std::uint8_t> png;
  if (!DecodeBase64(pending_payload_, png)) {
    error_ = "bad base64";
    return false;
  }
  Image image;
  std::string png_error;
  if (!testing::DecodePng(png, image.pixels, image.width, image.height, png_error)) {
    error_ = "bad PNG: " + png_error;
    return false;
  }
  // The image is placed at the cursor as it stands when the last chunk arrives.
  image.column = cursor_column_;
  image.row = cursor_row_;
  image.columns = static_cast<int>(Key(keys, "c", 0));
  image.rows = static_cast<int>(Key(keys, "r", 0));
  image.order = next_order_++;
  // A new image under an id replaces the old one and its placement.
  images_[static_cast<std::uint32_t>(Key(keys, "i", 0))] = image;
  ++kitty_images_;
  return true;
}

bool TerminalModel::Sixel(std::string_view sequence) {
  // ESC P P1;P2;P3 q, raster attributes, colour registers (#n;2;r;g;b in per cent), sixels,
  // '!' repeats, '$' back to the band's start, '-' the next band; ESC \ ends it.
  std::size_t i = 2;
  int parameters[3] = {0, 0, 0};
  int which = 0;
  for (; i < sequence.size() && sequence[i] != 'q'; ++i) {
    if (sequence[i] == ';') ++which;
    else if (sequence[i] >= '0' && sequence[i] <= '9' && which < 3) {
      parameters[which] = parameters[which] * 10 + (sequence[i] - '0');
    } else {
      error_ = "a DCS that is not sixel";
      return false;
    }
  }
  ++i;
  // With a second parameter of 1, pixels without a dot keep what was there; otherwise they are
  // painted colour 0 first.
  const bool transparent = parameters[1] == 1;
  const std::size_t end = sequence.size() - 2;  // before ESC '\'
  // Reads digits at i and moves past them; with no digit there it returns fallback and leaves i
  // alone.
  auto number = [&](int fallback) {
    if (i >= end || sequence[i] < '0' || sequence[i] > '9') return fallback;
    int value = 0;
    while (i < end && sequence[i] >= '0' && sequence[i] <= '9') value = value * 10 + (sequence[i++] - '0');
    return value;
  };
  struct Dot {
    int x, y;
    std::uint8_t colour;
  };
  // Dots are collected first because the background fill needs the final size and must go under
  // them.
  std::vector<Dot> dots;
  int registers[256];
  std::fill(std::begin(registers), std::end(registers), 0);
  int colour = 0, x = 0, band = 0, width = 0, height = 0;
  while (i < end) {
    const char c = sequence[i];
    if (c == '"') {
      ++i;
      number(1);
      if (i < end && sequence[i] == ';') ++i;
      number(1);
      if (i < end && sequence[i] == ';') ++i;
      width = std::max(width, number(0));
      if (i < end && sequence[i] == ';') ++i;
      height = std::max(height, number(0));
    } else if (c == '#') {
      ++i;
      // "#5" only selects register 5, while "#5;2;r;g;b" also sets it.
      colour = std::clamp(number(0), 0, 255);
      if (i < end && sequence[i] == ';') {
        ++i;
        const int kind = number(0);
        int rgb[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          if (i < end && sequence[i] == ';') ++i;
          rgb[k] = number(0);
        }
        if (kind != 2) {
          error_ = "a colour register not in RGB";
          return false;
        }
        registers[colour] = NearestEga(rgb[0] * 255 / 100, rgb[1] * 255 / 100, rgb[2] * 255 / 100);
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int count = 1;
      if (c == '!') {
        ++i;
        count = number(1);
        if (i >= end || sequence[i] < '?' || sequence[i] > '~') {
          error_ = "a repeat without a sixel";
          return false;
        }
      }
      // The six low bits are a column of pixels, the top one in bit 0: '?' is 0 and draws nothing,
      // '@' is 1, '~' is 63 and fills all six. "!14~" draws 14 full columns.
      const int bits = sequence[i] - '?';
      for (int k = 0; k < count; ++k, ++x) {
        for (int r = 0; r < 6; ++r) {
          if (bits & (1 << r)) {
            // The register is looked up now, so setting it anew later does not recolour earlier
            // dots.
            dots.push_back({x, band * 6 + r, static_cast<std::uint8_t>(registers[colour])});
            height = std::max(height, band * 6 + r + 1);
          }
        }
      }
      width = std::max(width, x);
      ++i;
    } else {
      error_ = std::string("a byte that is not sixel: ") + c;
      return false;
    }
  }
  // With sixel scrolling off the picture stands at the top-left; with it on, at the cursor's
  // cell, and (as xterm does) a picture that reaches the last row scrolls the screen a row.
  const int x0 = sixel_scrolling_off_ ? 0 : cursor_column_ * cell_width_;
  const int y0 = sixel_scrolling_off_ ? 0 : cursor_row_ * cell_height_;
  auto put = [&](int px, int py, std::uint8_t value) {
    if (px < 0 || py < 0 || px >= WidthPx() || py >= HeightPx()) return;
    sixel_layer_[static_cast<std::size_t>(py) * WidthPx() + px] = value;
  };
  if (!transparent) {
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) put(x0 + px, y0 + py, 0);
    }
  }
  for (const Dot& d : dots) put(x0 + d.x, y0 + d.y, d.colour);
  // With 25 rows of 20 pixels the limit is 480: a picture ending at 480 stays put, one ending at
  // 481 moves the layer up 20 pixels and leaves the bottom row undrawn.
  if (!sixel_scrolling_off_ && y0 + height > (rows_ - 1) * cell_height_) {
    const std::size_t shift = static_cast<std::size_t>(cell_height_) * WidthPx();
    std::move(sixel_layer_.begin() + static_cast<std::ptrdiff_t>(shift), sixel_layer_.end(),
              sixel_layer_.begin());
    std::fill(sixel_layer_.end() - static_cast<std::ptrdiff_t>(shift), sixel_layer_.end(), kUndrawn);
  }
  ++sixel_pictures_;
  return true;
}

std::vector<std::uint8_t> TerminalModel::Picture() const {
  std::vector<std::uint8_t> picture = sixel_layer_;
  std::vector<const Image*> placed;
  for (const auto& [id, image] : images_) placed.push_back(&image);
  // The map runs by id, so the images are sorted by arrival to let a later one cover an earlier
  // one.
  std::sort(placed.begin(), placed.end(),
            [](const Image* a, const Image* b) { return a->order < b->order; });
  for (const Image* image : placed) {
    // The terminal scales the image to its cells.
    const int w = image->columns * cell_width_;
    const int h = image->rows * cell_height_;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = image->column * cell_width_ + x;
        const int py = image->row * cell_height_ + y;
        if (px >= WidthPx() || py >= HeightPx()) continue;
        // Nearest-pixel scaling, rounded down: for an image 640 wide shown 800 wide, x = 799 reads
        // column 639.
        picture[static_cast<std::size_t>(py) * WidthPx() + px] =
            image->pixels.Pixel(x * image->width / w, y * image->height / h);
      }
    }
  }
  return picture;
}

// The whole area is given as one cell, and the result is row by row, as in Picture(), so the two
// vectors compare directly when the sizes agree.
std::vector<std::uint8_t> ScaledCanvas(const platform::Canvas& canvas, int width_px, int height_px) {
  const auto geometry = platform::PictureGeometry::ForCells(1, 1, width_px, height_px);
  std::vector<std::uint8_t> out;
  geometry.Scale(canvas, 0, 0, width_px, height_px, out);
  return out;
}

}  // namespace orb::test
