#include "platform/gfx/png.h"

#include <png.h>

#include <array>
#include <climits>
#include <cstring>

namespace orb::platform::gfx {
namespace {

constexpr std::array<std::uint32_t, 16> kEgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int NearestEga(int r, int g, int b) {
  int best = 0;
  long best_distance = LONG_MAX;
  for (int c = 0; c < 16; ++c) {
    const long dr = r - static_cast<long>((kEgaRgb[static_cast<std::size_t>(c)] >> 16) & 0xFF);
    const long dg = g - static_cast<long>((kEgaRgb[static_cast<std::size_t>(c)] >> 8) & 0xFF);
    const long db = b - static_cast<long>(kEgaRgb[static_cast<std::size_t>(c)] & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = c;
    }
  }
  return best;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

struct ReadCursor {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (cursor->bytes->size() - cursor->at < length) png_error(png, "the picture is cut short");
  std::memcpy(data, cursor->bytes->data() + cursor->at, length);
  cursor->at += length;
}

void RaiseError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error != nullptr) *error = message;
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

std::uint32_t EgaRgb(int colour) { return kEgaRgb[static_cast<std::size_t>(colour & 15)]; }

namespace {

// Writes rows (packed two pixels a byte, (width + 1) / 2 bytes a row) as a 4-bit palette PNG.
std::vector<std::uint8_t> EncodePackedRows(std::vector<std::uint8_t>& rows, int width, int height) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  // Everything with a destructor is built before setjmp: nothing lives across a longjmp.
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  std::vector<png_bytep> row_pointers(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    row_pointers[static_cast<std::size_t>(row)] =
        rows.data() + static_cast<std::size_t>(row) * row_bytes;
  }
  std::array<png_color, 16> palette{};
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = kEgaRgb[static_cast<std::size_t>(c)];
    palette[static_cast<std::size_t>(c)] = {static_cast<png_byte>(rgb >> 16),
                                            static_cast<png_byte>(rgb >> 8),
                                            static_cast<png_byte>(rgb)};
  }
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), 16);
  png_set_rows(png, info, row_pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int x, int y, int width, int height) {
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * row_bytes);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* packed = rows.data() + static_cast<std::size_t>(row) * row_bytes;
    for (int column = 0; column < width; ++column) {
      const std::uint8_t colour = canvas.Pixel(x + column, y + row);
      packed[column / 2] |= static_cast<std::uint8_t>(column % 2 == 0 ? colour << 4 : colour);
    }
  }
  return EncodePackedRows(rows, width, height);
}

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& pixels, int width,
                                    int height) {
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * row_bytes);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* packed = rows.data() + static_cast<std::size_t>(row) * row_bytes;
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    for (int column = 0; column < width; ++column) {
      const std::uint8_t colour = from[column] & 15;
      packed[column / 2] |= static_cast<std::uint8_t>(column % 2 == 0 ? colour << 4 : colour);
    }
  }
  return EncodePackedRows(rows, width, height);
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, Canvas& canvas, int& width, int& height,
               std::string& error) {
  error.clear();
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
  if (w > static_cast<png_uint_32>(Canvas::kWidth) ||
      h > static_cast<png_uint_32>(Canvas::kHeight)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "the picture is larger than the screen";
    return false;
  }
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
  }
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
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace orb::platform::gfx
