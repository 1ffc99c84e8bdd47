/*
 * Decodes a PNG held in memory with libpng and turns its pixels into EGA colour numbers on a
 * canvas. libpng pulls its input through ReadBytes, which advances a ReadCursor. A failure inside
 * libpng goes through RaiseError, which stores the reason and jumps back to the setjmp in
 * DecodePng, where the read structures are freed. Palette pictures have each entry matched once,
 * others each pixel.
 */
#include "support/png_reading.h"

#include <png.h>

#include <array>
#include <climits>
#include <cstring>

#include "platform/gfx/png.h"

namespace orb::testing {
namespace {

// Takes the smallest squared RGB distance; on a tie the lower colour number stays, as the test is
// strict.
int NearestEga(int r, int g, int b) {
  int best = 0;
  long best_distance = LONG_MAX;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = platform::gfx::EgaRgb(c);
    const long dr = r - static_cast<long>((rgb >> 16) & 0xFF);
    const long dg = g - static_cast<long>((rgb >> 8) & 0xFF);
    const long db = b - static_cast<long>(rgb & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

struct ReadCursor {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

// Compares with the bytes left instead of adding to the position, so a huge length cannot wrap
// round. png_error does not return, so the copy is not reached when bytes run short.
void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (cursor->bytes->size() - cursor->at < length) png_error(png, "the picture is cut short");
  std::memcpy(data, cursor->bytes->data() + cursor->at, length);
  cursor->at += length;
}

// libpng requires that an error handler never returns, hence the jump.
void RaiseError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error != nullptr) *error = message;
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool DecodePng(const std::vector<std::uint8_t>& bytes, platform::Canvas& canvas, int& width,
               int& height, std::string& error) {
  error.clear();
  // The length test comes first because png_sig_cmp reads 8 bytes. Nothing is consumed here: the
  // cursor starts at 0 and libpng reads the signature again.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG picture";
    return false;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, RaiseError, IgnoreWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  ReadCursor cursor{&bytes, 0};
  // Declared ahead of setjmp so that a jump back does not bypass its destructor.
  std::vector<std::uint8_t> row;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error.empty()) error = "the picture cannot be read";
    return false;
  }
  png_set_read_fn(png, &cursor, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w > static_cast<png_uint_32>(platform::Canvas::kWidth) ||
      h > static_cast<png_uint_32>(platform::Canvas::kHeight)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "the picture is larger than the screen";
    return false;
  }
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  // Zero-filled, so an index beyond the palette's entries becomes colour 0.
  std::array<std::uint8_t, 256> index_colour{};
  if (indexed) {
    png_set_packing(png);  // one index a byte
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    for (int i = 0; i < entries && i < 256; ++i) {
      index_colour[static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(NearestEga(palette[i].red, palette[i].green, palette[i].blue));
    }
  } else {
    // Together these bring grey, 16-bit and alpha pictures to three 8-bit bytes a pixel, which the
    // row[3 * c] indexing relies on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
  }
  // The row size must be asked for after this call, since the conversions change it: 100 pixels of
  // 16-bit RGBA shrink from 800 bytes to 300.
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  for (png_uint_32 r = 0; r < h; ++r) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 c = 0; c < w; ++c) {
      const int colour = indexed ? index_colour[row[c]]
                                 : NearestEga(row[3 * c], row[3 * c + 1], row[3 * c + 2]);
      canvas.SetPixel(static_cast<int>(c), static_cast<int>(r), static_cast<std::uint8_t>(colour));
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // Set on success alone; a failure part-way leaves the rows already drawn on the canvas.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace orb::testing
