/*
 * Encodes 16-colour pixels as a PNG in memory. Both EncodePng overloads pack their source two
 * pixels to a byte and pass the rows to EncodePackedRows, which drives libpng through a table of
 * functions loaded at run time. libpng hands its output to AppendBytes, which grows the result
 * vector. An empty vector is the only sign of failure, whether the library is absent or libpng
 * reports an error.
 */
#include "platform/gfx/png.h"

#include <png.h>

#include <array>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/shared_library.h"

namespace orb::platform::gfx {
namespace {

// libpng is loaded when the first picture is encoded: a run that writes none (a headless start
// in text mode) does not map it nor zlib.
#define ORB21_PNG_FUNCTIONS(X)   \
  X(png_create_write_struct)     \
  X(png_create_info_struct)      \
  X(png_destroy_write_struct)    \
  X(png_get_io_ptr)              \
  X(png_set_IHDR)                \
  X(png_set_PLTE)                \
  X(png_set_longjmp_fn)          \
  X(png_set_rows)                \
  X(png_set_write_fn)            \
  X(png_write_png)
// A libpng function called through api has to be in the list above.
ORB21_LIBRARY_TABLE(PngFunctions, ORB21_PNG_FUNCTIONS);
constexpr const char* kPngLibrary = "libpng16.so.16";

struct PngLoad {
  PngFunctions api;
  bool loaded = false;
};

// The functions, or nullptr when the library cannot be loaded (no picture is made then).
const PngFunctions* LoadedPng() {
  // The static is initialised once, on the first call, even with several threads calling. A failed
  // load is remembered too and not tried again.
  static const PngLoad load = [] {
    PngLoad l;
    std::string error;
    l.loaded = l.api.Load(kPngLibrary, error);
    return l;
  }();
  return load.loaded ? &load.api : nullptr;
}

constexpr std::array<std::uint32_t, 16> kEgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// libpng calls this for each piece of output. The io pointer is the vector that EncodePackedRows
// registers with png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(LoadedPng()->png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

// Only the low four bits count, so the index stays inside the table: 20 gives colour 4.
std::uint32_t EgaRgb(int colour) { return kEgaRgb[static_cast<std::size_t>(colour & 15)]; }

namespace {

// Writes rows (packed two pixels a byte, (width + 1) / 2 bytes a row) as a 4-bit palette PNG.
std::vector<std::uint8_t> EncodePackedRows(std::vector<std::uint8_t>& rows, int width, int height) {
  std::vector<std::uint8_t> out;
  const PngFunctions* const api = LoadedPng();
  if (api == nullptr) return out;
  // libpng compares this header version with the loaded library and returns null when they are
  // incompatible.
  png_structp png = api->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  // May be null; that is tested together with setjmp below, so both failures share one cleanup.
  png_infop info = api->png_create_info_struct(png);
  // Everything with a destructor is built before setjmp: nothing lives across a longjmp.
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  // libpng takes the picture as one pointer per row. The pointers refer into rows, and both must
  // stay alive until png_write_png returns.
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
  // A libpng error in the calls below jumps back here with a nonzero value; the structs are then
  // freed and partial output is dropped. The png_jmpbuf macro would name the libpng function
  // directly, so its expansion is written out to go through api.
  if (info == nullptr ||
      setjmp(*api->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    api->png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  api->png_set_write_fn(png, &out, AppendBytes, nullptr);
  api->png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                    PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                    PNG_FILTER_TYPE_DEFAULT);
  api->png_set_PLTE(png, info, palette.data(), 16);
  api->png_set_rows(png, info, row_pointers.data());
  // Writes the header, palette and rows set above, so those calls must come first. No transform is
  // needed: the rows already have PNG's 4-bit packing, left pixel in the high half.
  api->png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  api->png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int x, int y, int width, int height) {
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  // Starts zeroed, which the ORs below need. With width 5 a row takes 3 bytes and the low half of
  // the last stays 0.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * row_bytes);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* packed = rows.data() + static_cast<std::size_t>(row) * row_bytes;
    for (int column = 0; column < width; ++column) {
      const std::uint8_t colour = canvas.Pixel(x + column, y + row);
      // Colours 3 and 10 side by side become 0x3A.
      packed[column / 2] |= static_cast<std::uint8_t>(column % 2 == 0 ? colour << 4 : colour);
    }
  }
  return EncodePackedRows(rows, width, height);
}

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& pixels, int width,
                                    int height) {
  // pixels must hold at least width * height entries; its size is not checked.
  const std::size_t row_bytes = static_cast<std::size_t>((width + 1) / 2);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * row_bytes);
  for (int row = 0; row < height; ++row) {
    std::uint8_t* packed = rows.data() + static_cast<std::size_t>(row) * row_bytes;
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    for (int column = 0; column < width; ++column) {
      // Without the mask, high bits of an odd column's value would spill into its left neighbour.
      const std::uint8_t colour = from[column] & 15;
      packed[column / 2] |= static_cast<std::uint8_t>(column % 2 == 0 ? colour << 4 : colour);
    }
  }
  return EncodePackedRows(rows, width, height);
}

}  // namespace orb::platform::gfx
