/*
 * Scales the palette canvas to the terminal's cell grid and encodes it with libsixel, either whole
 * or as bands of rows around what changed since shown_. RenderFrame finds the cell ranges,
 * SendCells scales and encodes one range, and libsixel hands its output to AppendSixel, which
 * appends it to the caller's string. If the encoder objects could not be created, drawing reports
 * false. A changed geometry clears valid_ and so leads to a full picture.
 */
#include "platform/display/term_sixel.h"

#include <sixel.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/png.h"

namespace orb::platform {

// The libsixel objects and the current destination. It lives on the heap because its address is
// given to libsixel once, as the callback's argument, and has to stay the same.
struct SixelPicture::Encoder {
  sixel_dither_t* dither = nullptr;
  sixel_output_t* output = nullptr;
  std::string* out = nullptr;  // where the output callback appends
};

namespace {

int AppendSixel(char* data, int size, void* priv) {
  auto* encoder = static_cast<SixelPicture::Encoder*>(priv);
  // The destination is set only while SendCells is encoding; output at other times is dropped.
  if (encoder->out != nullptr && size > 0) encoder->out->append(data, static_cast<std::size_t>(size));
  return 0;
}

}  // namespace

SixelPicture::SixelPicture()
    : shown_(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, 0),
      encoder_(new Encoder) {
  // A failure here or below leaves a null pointer instead of throwing; SendCells checks both
  // before it writes anything.
  if (SIXEL_FAILED(sixel_dither_new(&encoder_->dither, Canvas::kColours, nullptr))) {
    encoder_->dither = nullptr;
  } else {
    unsigned char palette[Canvas::kColours * 3];
    for (int c = 0; c < Canvas::kColours; ++c) {
      const std::uint32_t rgb = gfx::EgaRgb(c);
      palette[c * 3] = static_cast<unsigned char>(rgb >> 16);
      palette[c * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
      palette[c * 3 + 2] = static_cast<unsigned char>(rgb);
    }
    sixel_dither_set_palette(encoder_->dither, palette);
    // Each pixel byte is an index into the palette set above, so canvas values can be passed on
    // without conversion to RGB.
    sixel_dither_set_pixelformat(encoder_->dither, SIXEL_PIXELFORMAT_PAL8);
  }
  if (SIXEL_FAILED(sixel_output_new(&encoder_->output, AppendSixel, encoder_, nullptr))) {
    encoder_->output = nullptr;
  } else {
    sixel_output_set_8bit_availability(encoder_->output, 0);  // 7-bit ESC P ... ESC \ forms
    sixel_output_set_penetrate_multiplexer(encoder_->output, 0);
  }
}

SixelPicture::~SixelPicture() {
  if (encoder_->output != nullptr) sixel_output_unref(encoder_->output);
  if (encoder_->dither != nullptr) sixel_dither_unref(encoder_->dither);
  delete encoder_;
}

void SixelPicture::SetGeometry(int rows, int cell_width_px, int cell_height_px) {
  // A cell of unknown or absurd size: the canvas unscaled.
  if (cell_width_px < 1 || cell_width_px > 64 || cell_height_px < 1 || cell_height_px > 128) {
    // One bad value replaces both, so a width of 0 with a height of 20 gives 8 x 14.
    cell_width_px = 8;
    cell_height_px = 14;
  }
  rows = std::clamp(rows, 1, 25);
  // Compared after the corrections, so repeating the same unusable size does not force another
  // full picture.
  if (rows != rows_ || cell_width_px != cell_width_px_ || cell_height_px != cell_height_px_) {
    valid_ = false;
  }
  rows_ = rows;
  cell_width_px_ = cell_width_px;
  cell_height_px_ = cell_height_px;
}

// Cell ranges count from 0 and exclude column1 and row1.
bool SixelPicture::SendCells(const Canvas& canvas, int column0, int column1, int row0, int row1,
                             std::string& out) {
  if (encoder_->dither == nullptr || encoder_->output == nullptr) return false;
  const int width_px = WidthPx();
  const int height_px = HeightPx();
  const int x0 = column0 * cell_width_px_;
  const int x1 = column1 * cell_width_px_;
  const int y0 = row0 * cell_height_px_;
  int y1 = row1 * cell_height_px_;
  // A sixel row is 6 pixels high; a piece that ends inside one would leave the rest of it to
  // the terminal's background: it takes the picture's own rows down to the sixel boundary.
  y1 = std::min(height_px, y0 + (y1 - y0 + 5) / 6 * 6);
  const int w = x1 - x0;
  const int h = y1 - y0;
  pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Nearest-pixel scaling, measured from the origin of the whole picture rather than of the
    // piece, so that a partial update samples the same pixels as a full one. In a picture 800
    // wide, x 799 reads canvas column 799 * 640 / 800 = 639.
    const int source_y = (y0 + y) * Canvas::kHeight / height_px;
    const std::uint8_t* source = canvas.Pixels() + static_cast<std::size_t>(source_y) * Canvas::kWidth;
    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) row[x] = source[(x0 + x) * Canvas::kWidth / width_px];
  }
  char move[32];
  std::snprintf(move, sizeof move, "\033[%d;%dH", row0 + 1, column0 + 1);
  out += move;
  encoder_->out = &out;
  const SIXELSTATUS status =
      sixel_encode(pixels_.data(), w, h, 8, encoder_->dither, encoder_->output);
  // The caller's string may not outlive this call, so the pointer is not kept.
  encoder_->out = nullptr;
  return SIXEL_SUCCEEDED(status);
}

bool SixelPicture::RenderFrame(const Canvas& canvas, std::string& out) {
  const int width_px = WidthPx();
  const int height_px = HeightPx();
  const bool full = !valid_;
  valid_ = true;
  bool ok = true;
  if (full) {
    ok = SendCells(canvas, 0, 80, 0, rows_, out);
  } else {
    // Per terminal row: the columns whose canvas pixels changed.
    int band_row0 = -1, band_column0 = 80, band_column1 = 0;
    // Adjacent changed rows merge into one band spanning the union of their columns. The extra
    // pass at rows_ finds no change and so sends a band that reaches the last row.
    for (int row = 0; row <= rows_; ++row) {
      int column0 = 80, column1 = 0;
      if (row < rows_) {
        // The start rounds down and the end up, so a canvas row shared by two cell rows counts for
        // both. With cells 20 high in a picture of 480, row 1 covers canvas rows 14 up to but not
        // including 30.
        const int source_y0 = row * cell_height_px_ * Canvas::kHeight / height_px;
        const int source_y1 = std::min(Canvas::kHeight, ((row + 1) * cell_height_px_ * Canvas::kHeight +
                                                         height_px - 1) / height_px);
        int first_x = Canvas::kWidth, last_x = -1;
        for (int y = source_y0; y < source_y1; ++y) {
          const std::size_t at = static_cast<std::size_t>(y) * Canvas::kWidth;
          const std::uint8_t* now = canvas.Pixels() + at;
          const std::uint8_t* was = shown_.data() + at;
          if (std::memcmp(now, was, Canvas::kWidth) == 0) continue;
          // memcmp found a difference, so both scans stop inside the row without a bounds check.
          int a = 0;
          while (now[a] == was[a]) ++a;
          int b = Canvas::kWidth - 1;
          while (now[b] == was[b]) --b;
          first_x = std::min(first_x, a);
          last_x = std::max(last_x, b);
        }
        if (last_x >= 0) {
          column0 = first_x * width_px / Canvas::kWidth / cell_width_px_;
          // Scaling rounds down and can end one pixel short, which the extra column makes up for.
          // In a picture 800 wide with cells of 10, last_x 99 scales to 125, rounds up to 13 cells
          // and gives 14.
          column1 = std::min(80, ((last_x + 1) * width_px / Canvas::kWidth + cell_width_px_ - 1) /
                                     cell_width_px_ + 1);
        }
      }
      if (column1 > column0) {
        if (band_row0 < 0) band_row0 = row;
        band_column0 = std::min(band_column0, column0);
        band_column1 = std::max(band_column1, column1);
      } else if (band_row0 >= 0) {
        // SendCells stands before && so that a failed band does not keep later ones from being
        // sent.
        ok = SendCells(canvas, band_column0, band_column1, band_row0, row, out) && ok;
        band_row0 = -1;
        band_column0 = 80;
        band_column1 = 0;
      }
    }
  }
  std::memcpy(shown_.data(), canvas.Pixels(), shown_.size());
  return ok;
}

}  // namespace orb::platform
