/*
 * Writes the map and globe files that graphics track tests load, and reads back the pictures those
 * tests snap. Each view becomes a parameter record plus a flat picture: a fixture is turned into a
 * record, encoded to bytes and written under the file name its number gives, and the picture
 * follows with matching dimensions. The records and pictures must agree on size, so both are
 * derived from the same frame constants.
 */
#include "graphics/track_maps.h"

#include <cmath>

#include "platform/gfx/image.h"
#include "platform/gfx/png.h"
#include "support/png_reading.h"
#include "support/scratch_dir.h"

namespace orb::testing {
namespace {

namespace gfx = platform::gfx;

// Large map 0: 600 x 300 at (4, 4); the buffers hold its upper half, (4, 4)-(604, 154).
constexpr int kLargeLeft = 4, kLargeTop = 4, kLargeWidth = 600, kLargeHeight = 300;

// Pictures have one more column and row than the frame's width and height, because both edges are
// drawn: 601 x 151 pixels here.
std::size_t BufferBytes() {
  return gfx::ImageBytes(kLargeWidth + 1, kLargeHeight / 2 + 1);
}

void WriteRecord(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
  WriteBytes(name, ByteString(bytes, bytes + size));
}

// A flat picture of width x height pixels, padded to the buffer size.
void WriteImage(const std::string& name, int width, int height, int colour) {
  platform::Canvas canvas;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, static_cast<std::uint8_t>(colour));
  }
  ByteString bytes(std::max(BufferBytes(), gfx::ImageBytes(width, height)), 0);
  gfx::EncodeImage(canvas, 0, 0, width, height, bytes.data());
  WriteBytes(name, bytes);
}

// Works on the absolute latitude and restores the sign, so north and south mirror exactly. The
// clamp just below 90 degrees keeps the tangent finite at the poles.
double Mercator(double lat) {
  const double a = std::min(std::fabs(lat), 89.999999);
  const double m = std::log(std::tan((45.0 + a / 2.0) * 3.14159265358979 / 180.0));
  return lat < 0 ? -m : m;
}

views::MapParameters MapRecord(const MapFixture& s, int left, int top, int width, int height) {
  views::MapParameters m;
  m.name = s.name;
  m.left = static_cast<std::int16_t>(left);
  m.top = static_cast<std::int16_t>(top);
  m.width = static_cast<std::int16_t>(width);
  m.height = static_cast<std::int16_t>(height);
  m.area_width = static_cast<std::int16_t>(width);
  m.area_height = static_cast<std::int16_t>(height);
  m.west_deg = s.west, m.east_deg = s.east, m.north_deg = s.north, m.south_deg = s.south;
  // Pixels per unit of Mercator height, so the latitude range exactly fills the frame: 80 to -80
  // spans about 4.87, which gives about 42.3 for a height of 206.
  m.scale_px = height / (Mercator(s.north) - Mercator(s.south));
  return m;
}

}  // namespace

std::vector<MapFixture> TwoRegions() {
  return {{1, "EUROPE", 30, -45, 72, 34, 2}, {2, "N AMERICA", 130, 55, 62, 15, 3}};
}

void WriteTrackMaps(const std::vector<MapFixture>& small_maps, int large_maps,
                    const std::vector<GlobeFixture>& globes) {
  std::uint8_t record[views::kMapParametersBytes];
  std::vector<MapFixture> all = {{0, "WORLD", 180, -180, 80, -80, 1}};
  all.insert(all.end(), small_maps.begin(), small_maps.end());
  for (const MapFixture& s : all) {
    views::EncodeMapParameters(
        MapRecord(s, kSmallMapLeft, kSmallMapTop, kSmallMapWidth, kSmallMapHeight), record);
    WriteRecord(views::SmallMapParameterFile(s.number), record, sizeof record);
    WriteImage("MAP" + std::to_string(s.number) + ".IMG", kSmallMapWidth + 1, kSmallMapHeight + 1,
               s.colour);
  }
  for (const MapFixture& s : all) {
    // Large map 0 gets its record even when large_maps is -1; its pictures are still held back by
    // the second test below.
    if (s.number != 0 && s.number > large_maps) continue;
    views::EncodeMapParameters(MapRecord(s, kLargeLeft, kLargeTop, kLargeWidth, kLargeHeight),
                                  record);
    WriteRecord(views::LargeMapParameterFile(s.number), record, sizeof record);
    if (s.number > large_maps) continue;
    WriteImage("MAP" + std::to_string(s.number) + ".MGT", kLargeWidth + 1, kLargeHeight / 2 + 1,
               s.colour);
    // The lower half gets colour + 8, so a test can tell which half is on show.
    WriteImage("MAP" + std::to_string(s.number) + ".MGB", kLargeWidth + 1,
               kLargeHeight - kLargeHeight / 2 + 1, s.colour + 8);
  }
  std::uint8_t globe_record[views::kGlobeParametersBytes];
  for (const GlobeFixture& s : globes) {
    views::GlobeParameters g;
    g.name = s.name;
    g.left = kGlobeLeft, g.top = kGlobeTop, g.width = kGlobeWidth, g.height = kGlobeHeight;
    // The picture lies one pixel inside the frame, which is why it is written as 279 x 279 for a
    // 280 x 280 frame.
    g.image_left = kGlobeLeft + 1, g.image_top = kGlobeTop + 1;
    g.central_longitude_deg = s.central_longitude;
    g.centre_x = kGlobeLeft + kGlobeWidth / 2;
    g.centre_y = kGlobeTop + kGlobeHeight / 2;
    g.scale_km_per_px = 6378.16 / 100.0;  // the Earth 100 pixels across its radius
    views::EncodeGlobeParameters(g, globe_record);
    const std::string n = std::to_string(s.number);
    WriteRecord(s.fglobe ? views::GlobeFParameterFile(s.number)
                         : views::GlobeCParameterFile(s.number),
                globe_record, sizeof globe_record);
    WriteImage((s.fglobe ? "FGLOBE" : "CGLOBE") + n + ".IMG", kGlobeWidth - 1, kGlobeHeight - 1,
               s.colour);
  }
}

bool ReadSnapPicture(const std::filesystem::path& dir, const std::string& name,
                     platform::Canvas& canvas) {
  const ByteString png = ReadBytes(dir / (name + ".png"));
  int width = 0, height = 0;
  std::string error;
  return !png.empty() && testing::DecodePng(png, canvas, width, height, error);
}

}  // namespace orb::testing
