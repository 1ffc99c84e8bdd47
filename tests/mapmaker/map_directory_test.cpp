// The shipped map directory: every record agrees with its picture, every image fits the buffer,
// every picture sits in its screen layout, and the pictures look as they were approved.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_commands.h"
#include "land_data.h"
#include "land_mask.h"
#include "map_directory.h"
#include "map_layout.h"
#include "orbit/constants.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "support/golden_picture.h"
#include "support/image_pixel.h"

namespace orb::mapmaker {
namespace {

namespace fs = std::filesystem;
using views::GlobeParameters;
using views::MapParameters;

// Reads the file unaltered in binary mode. A file that cannot be opened gives an empty vector
// rather than an error, so callers check the size before they decode anything.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kMaps = ORB21_READY_DIR;

// Loads small map record n. A wrong size is recorded as a failure without stopping, as ASSERT
// cannot be used in a function that returns a value. A short file then gives a default record, so
// the decoder does not read past the end of the bytes; one that is too long fails the size check
// but is still decoded.
MapParameters SmallMap(int n) {
  const auto bytes = ReadBytes(kMaps / views::SmallMapParameterFile(n));
  EXPECT_EQ(bytes.size(), views::kMapParametersBytes) << n;
  return bytes.size() < views::kMapParametersBytes ? MapParameters{}
                                                        : views::DecodeMapParameters(bytes.data());
}
// The same size check and fallback as SmallMap, on the large map's own parameter file.
MapParameters LargeMap(int n) {
  const auto bytes = ReadBytes(kMaps / views::LargeMapParameterFile(n));
  EXPECT_EQ(bytes.size(), views::kMapParametersBytes) << n;
  return bytes.size() < views::kMapParametersBytes ? MapParameters{}
                                                        : views::DecodeMapParameters(bytes.data());
}
// The flag far picks the set, F files when true and C files when false, and n the view within it.
// Size checking and fallback follow SmallMap.
GlobeParameters Globe(bool far, int n) {
  const auto bytes = ReadBytes(kMaps / (far ? views::GlobeFParameterFile(n)
                                            : views::GlobeCParameterFile(n)));
  EXPECT_EQ(bytes.size(), views::kGlobeParametersBytes) << n;
  return bytes.size() < views::kGlobeParametersBytes
             ? GlobeParameters{}
             : views::DecodeGlobeParameters(bytes.data());
}

// The screen as the program builds it: an image file put at its place.
void PutImageFile(platform::Canvas& canvas, const std::string& name, int left, int top) {
  const auto bytes = ReadBytes(kMaps / name);
  // A failed ASSERT leaves only this helper. The calling test carries on with the picture absent
  // from its canvas, so a coast check after it will report missing pixels as well.
  ASSERT_TRUE(platform::gfx::ImageFits(bytes)) << name;
  const platform::gfx::ImageExtent extent = platform::gfx::ImageExtentOf(bytes.data());
  for (int row = 0; row < extent.height; ++row) {
    for (int column = 0; column < extent.width; ++column) {
      canvas.SetPixel(left + column, top + row, testing::ImagePixel(bytes.data(), column, row));
    }
  }
}

// The coastline of the source data, read once.
const std::vector<Polyline>& Coast() {
  // Built on the first call and shared by the later ones, so a read failure is reported only in
  // the test that happens to call first. Should the coast then be empty, CheckCoast still fails
  // elsewhere, because it asks for more than 100 placed vertices.
  static const std::vector<Polyline> coast = [] {
    LandData land;
    std::string error;
    if (!ReadLandFile(ORB21_LAND_JSON, land, error)) ADD_FAILURE() << error;
    return CoastLines(land);
  }();
  return coast;
}

// Checks that every coast vertex the projection places on the picture has a coast pixel within
// one pixel of its place.
template <typename Project>
void CheckCoast(const platform::Canvas& canvas, Project project, const std::string& what) {
  // The callable project fills x and y and returns whether the point lies on the picture. Points
  // it turns down are neither counted nor searched for.
  int placed = 0;
  int missing = 0;
  std::string first;
  for (const Polyline& line : Coast()) {
    for (const GeoPoint& p : line) {
      int x = 0, y = 0;
      if (!project(p, x, y)) continue;
      ++placed;
      bool found = false;
      // Searches the 3 by 3 block round the projected pixel and stops at the first hit. A vertex
      // at (100, 50) is satisfied by a coast pixel anywhere from (99, 49) to (101, 51).
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          found = canvas.Pixel(x + dx, y + dy) == kCoastColour;
        }
      }
      // The increment runs for each vertex without a coast pixel, since && reaches it only when
      // found is false. Its old value is 0 just once, so the text keeps the first miss while the
      // count goes on.
      if (!found && missing++ == 0) {
        first = std::to_string(p.lat_deg) + ", " + std::to_string(p.lon_east_deg) + " at (" +
                std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  // Without this a projection that placed nothing would pass, having nothing missing.
  EXPECT_GT(placed, 100) << what;
  EXPECT_EQ(missing, 0) << what << ": " << missing << " of " << placed
                        << " coast vertices without a coast pixel; first " << first;
}

// Land across the antimeridian and round the south pole comes out whole.
TEST(MapDirectoryTest, TheSourceLandIsFilledAcrossTheAntimeridianAndRoundThePoles) {
  LandData land;
  std::string error;
  ASSERT_TRUE(ReadLandFile(ORB21_LAND_JSON, land, error)) << error;
  const LandMask mask(land.rings, 0.05);
  // Longitudes here are positive to the east. The pairs just either side of 180 show that a ring
  // jumping from one sign to the other is filled on both sides, and the Caspian Sea, enclosed by
  // land, shows that an inner ring stays water.
  const struct {
    const char* place;
    double lat, lon_east;
    bool land;
  } cases[] = {
      {"London", 51.5, -0.1, true},          {"mid-Atlantic", 30.0, -40.0, false},
      {"Chukotka, west of 180", 67.5, 179.5, true},
      {"Chukotka, east of 180", 67.5, -179.5, true},
      {"Bering Sea", 58.0, -178.0, false},   {"Antarctica inland", -80.0, 60.0, true},
      {"Antarctica west of 180", -86.0, 179.9, true},
      {"Antarctica east of 180", -86.0, -179.9, true}, {"near the south pole", -89.5, 10.0, true},
      {"Southern Ocean", -60.0, 90.0, false}, {"near the north pole", 89.5, 0.0, false},
      {"Caspian Sea", 42.0, 50.5, false},    {"Greenland", 75.0, -40.0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask.IsLand(c.lat, c.lon_east), c.land) << c.place;
  }
}

// Makes a projection for CheckCoast from a view. The view is captured by value because callers
// pass temporaries such as SmallMapView(small), which are gone by the time the inner lambda is
// called.
const auto kMapProject = [](const orbit::ProjectionView& view) {
  return [view](const GeoPoint& p, int& x, int& y) {
    std::int16_t px = 0, py = 0;
    // MapProject takes longitudes positive to the west, hence the minus sign on the eastern
    // longitude of the source data.
    orbit::MapProject(view, p.lat_deg, -p.lon_east_deg, px, py);
    x = px;
    y = py;
    // A result of (0, 0) counts as off the map. It cannot be mistaken for a real place, because
    // the layout test keeps the maps at least 4 pixels from the left and top of the screen.
    return px != 0 || py != 0;
  };
};

// Both halves of a large map go on one canvas before the check, since its record projects the
// coast over the whole picture and a half alone would lack part of it.
TEST(MapDirectoryTest, EveryMapPutsTheCoastWhereItsRecordProjectsIt) {
  for (int n = 0; n < views::kMapCount; ++n) {
    const MapParameters small = SmallMap(n);
    platform::Canvas small_screen;
    PutImageFile(small_screen, SmallMapImageFile(n), small.left, small.top);
    CheckCoast(small_screen, kMapProject(SmallMapView(small)), "small map " + std::to_string(n));

    const MapParameters large = LargeMap(n);
    const orbit::ProjectionView view = LargeMapView(large);
    platform::Canvas large_screen;
    PutImageFile(large_screen, LargeMapUpperFile(n), view.left, view.top);
    PutImageFile(large_screen, LargeMapLowerFile(n), view.left, view.top + large.height / 2);
    CheckCoast(large_screen, kMapProject(view), "large map " + std::to_string(n));
  }
}

TEST(MapDirectoryTest, EveryGlobeViewPutsTheVisibleCoastWhereItsRecordProjectsIt) {
  for (const bool far : {false, true}) {
    for (int n = 0; n < views::kGlobeCount; ++n) {
      const GlobeParameters globe = Globe(far, n);
      platform::Canvas screen;
      PutImageFile(screen, far ? FarGlobeImageFile(n) : CloseGlobeImageFile(n), globe.image_left,
                   globe.image_top);
      const orbit::ProjectionView view = GlobeView(globe);
      CheckCoast(screen,
                 [&view](const GeoPoint& p, int& x, int& y) {
                   std::int16_t px = 0, py = 0;
                   bool visible = false;
                   // Unlike MapProject, GlobeProject takes eastern longitudes, so the sign stays.
                   // Vertices it reports as not visible are skipped by CheckCoast.
                   orbit::GlobeProject(view, p.lat_deg, p.lon_east_deg, orbit::kEarthRadiusKm, px,
                                       py, visible);
                   x = px;
                   y = py;
                   return visible;
                 },
                 std::string(far ? "FGLOBE " : "CGLOBE ") + std::to_string(n));
    }
  }
}

TEST(MapDirectoryTest, EveryImageFitsTheBufferAndIsPaddedToWholeBlocks) {
  // One size, worked out from large map 0, has to serve all the pictures. It is that of half a
  // large map: width + 1 columns by height / 2 + 1 rows.
  const std::size_t buffer = ImageBufferSize(LargeMap(0));
  EXPECT_EQ(buffer, platform::gfx::ImageBytes(LargeMap(0).width + 1, LargeMap(0).height / 2 + 1));
  std::vector<std::string> images;
  for (int n = 0; n < views::kMapCount; ++n) {
    images.push_back(SmallMapImageFile(n));
    images.push_back(LargeMapUpperFile(n));
    images.push_back(LargeMapLowerFile(n));
  }
  for (int n = 0; n < views::kGlobeCount; ++n) {
    images.push_back(CloseGlobeImageFile(n));
    images.push_back(FarGlobeImageFile(n));
  }
  for (const std::string& name : images) {
    const auto bytes = ReadBytes(kMaps / name);
    // The header must be there before ImageExtentOf reads the width and height from it.
    ASSERT_GE(bytes.size(), platform::gfx::kImageHeaderBytes) << name;
    const platform::gfx::ImageExtent extent = platform::gfx::ImageExtentOf(bytes.data());
    EXPECT_LE(platform::gfx::ImageBytes(extent.width, extent.height), buffer) << name;
    // The file must be at least as long as the buffer, however small its picture, so that a read
    // of the full buffer size does not run short. With whole blocks of 128 bytes, a buffer of 1000
    // bytes would need a file of 1024 or more.
    EXPECT_GE(bytes.size(), buffer) << name;
    EXPECT_EQ(bytes.size() % 128, 0U) << name;
  }
}

// What each record says against the screen layout it is shown in.
TEST(MapDirectoryTest, PicturesSitInTheirScreenLayouts) {
  for (int n = 0; n < views::kMapCount; ++n) {
    SCOPED_TRACE("map " + std::to_string(n));
    const MapParameters small = SmallMap(n);
    EXPECT_FALSE(small.name.empty());
    EXPECT_LE(small.name.size(), 15U);
    // Left of the polar chart, above the objects panel, 4 pixels from the screen frame.
    EXPECT_GE(small.left, 4);
    EXPECT_GE(small.top, 4);
    EXPECT_LT(small.left + small.width, 424);
    EXPECT_LT(small.top + small.height, 214);
    const auto small_image = ReadBytes(kMaps / SmallMapImageFile(n));
    const auto small_extent = platform::gfx::ImageExtentOf(small_image.data());
    // The record's width and height are distances between the frame's edges, and both edge pixels
    // belong to the image. A width of 100 covers columns 0 to 100, which is 101 pixels.
    EXPECT_EQ(small_extent.width, small.width + 1);
    EXPECT_EQ(small_extent.height, small.height + 1);

    // Left of the title banner, above the legend and the time bar.
    const MapParameters large = LargeMap(n);
    EXPECT_EQ(large.name, small.name);  // the automatic choice loads large map n for small map n
    const orbit::ProjectionView view = LargeMapView(large);
    EXPECT_GE(view.left, 4);
    EXPECT_GE(view.top, 4);
    EXPECT_LT(view.left + large.width, 606);
    EXPECT_LT(view.top + large.height, 306);
    for (const MapParameters* map : {&small, &large}) {
      // The mapped area inside the frame, its edges on the area's ends.
      EXPECT_GE(map->x_offset, 1);
      EXPECT_GE(map->y_offset, 1);
      EXPECT_LE(map->x_offset + map->area_width, map->width - 1);
      EXPECT_LE(map->y_offset + map->area_height, map->height - 1);
      // Longitudes in the map records are positive to the west, so the eastern edge has the
      // smaller number.
      EXPECT_LT(map->east_deg.ToDouble(), map->west_deg.ToDouble());
      EXPECT_LT(map->south_deg.ToDouble(), map->north_deg.ToDouble());
      // Ties the scale to the picture's height: the Mercator distance between the two latitudes,
      // times the scale, must give the area's rows. A scale of 100 with ordinates 1.5 and -1.5
      // needs an area_height of 300.
      const double rows =
          map->scale_px.ToDouble() * (orbit::MercatorOrdinate(map->north_deg.ToDouble()) -
                                      orbit::MercatorOrdinate(map->south_deg.ToDouble()));
      EXPECT_NEAR(rows, map->area_height, 0.01);
    }
  }
  // Small map 0 spans the full 360 degrees, from 180 west to 180 east.
  EXPECT_EQ(SmallMap(0).west_deg.ToDouble(), 180.0);
  EXPECT_EQ(SmallMap(0).east_deg.ToDouble(), -180.0);
  for (const bool far : {false, true}) {
    for (int n = 0; n < views::kGlobeCount; ++n) {
      SCOPED_TRACE(std::string(far ? "FGLOBE " : "CGLOBE ") + std::to_string(n));
      const GlobeParameters globe = Globe(far, n);
      EXPECT_FALSE(globe.name.empty());
      EXPECT_GE(globe.left, 4);
      EXPECT_GE(globe.top, 4);
      EXPECT_LT(globe.left + globe.width, 606);
      EXPECT_LT(globe.top + globe.height, 306);
      // The image holds the whole disc and lies inside the frame.
      const auto image = ReadBytes(kMaps / (far ? FarGlobeImageFile(n) : CloseGlobeImageFile(n)));
      const auto extent = platform::gfx::ImageExtentOf(image.data());
      // The disc's radius in pixel columns: at 50 km per pixel, an Earth radius of about 6400 km
      // gives 128.
      const double radius = orbit::kEarthRadiusKm / globe.scale_km_per_px.ToDouble();
      EXPECT_LE(globe.image_left, globe.centre_x - radius);
      EXPECT_GE(globe.image_left + extent.width - 1, globe.centre_x + radius);
      // Vertically the disc is taken as 0.78 of its horizontal radius, so a radius of 100 columns
      // needs 78 rows above and below the centre.
      EXPECT_LE(globe.image_top, globe.centre_y - 0.78 * radius);
      EXPECT_GE(globe.image_top + extent.height - 1, globe.centre_y + 0.78 * radius);
      // Strict comparisons keep the image off the frame's own lines, so drawing the frame does not
      // overwrite any of the globe.
      EXPECT_GT(globe.image_left, globe.left);
      EXPECT_GT(globe.image_top, globe.top);
      EXPECT_LT(globe.image_left + extent.width, globe.left + globe.width);
      EXPECT_LT(globe.image_top + extent.height, globe.top + globe.height);
    }
  }
}

TEST(MapDirectoryTest, OrbtoolListsAllTwentyFourRecordsWithoutAProblem) {
  std::ostringstream out, err;
  EXPECT_EQ(tools::RunList({"maps", kMaps.string()}, out, err), tools::kExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  std::size_t records = 0;
  // Counts the lines that begin with two spaces and "name", taken as one for each record listed.
  for (std::size_t at = text.find("\n  name "); at != std::string::npos;
       at = text.find("\n  name ", at + 1)) {
    ++records;
  }
  EXPECT_EQ(records, 24U) << text;
}

// Views 1-3 of each set 120 degrees apart, so every longitude is within 90 degrees of one.
TEST(MapDirectoryTest, GlobeViewsOneToThreeAreCentredAThirdOfATurnApart) {
  for (const bool far : {false, true}) {
    std::array<double, 3> centres{};
    for (int n = 1; n <= 3; ++n) centres[static_cast<std::size_t>(n - 1)] = Globe(far, n).central_longitude_deg;
    for (std::size_t i = 0; i < 3; ++i) {
      // The shorter way round the circle. For centres 0, 120 and -120 the second pair differs by
      // 240, which folds to 120; the index modulo 3 also compares the last view with the first.
      double d = std::fmod(std::fabs(centres[(i + 1) % 3] - centres[i]), 360.0);
      if (d > 180.0) d = 360.0 - d;
      EXPECT_DOUBLE_EQ(d, 120.0) << far << " " << i;
    }
  }
}

// The pictures as the graphics track shows them, the observers of the sample catalogue marked
// as it marks them: the station a yellow circle, the others a pixel (white on maps, green on
// globes).
struct Observer {
  // Longitude is positive to the west, as MapProject takes it: 139.6917 east is held as -139.6917.
  double lat_deg, west_lon_deg;
};
// The order matters, as Screen::Observer draws index 0 as the station.
constexpr std::array<Observer, 7> kObservers = {{{51.4769, 0.0015},
                                                 {40.0150, 105.2705},
                                                 {-23.5505, 46.6333},
                                                 {-1.2921, -36.8219},
                                                 {35.6895, -139.6917},
                                                 {-33.8688, -151.2093},
                                                 {64.1466, 21.9426}}};

// The graphics screen the pictures are shown on.
struct Screen {
  Screen() : graphics(canvas, {}) {
    graphics.RegisterDriver(platform::gfx::Driver::kEgaVga);
    graphics.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
  }
  // An image file put (copied) at its place, as the program puts a loaded buffer.
  void Put(const std::string& name, int left, int top) {
    // A picture that fails the check is not drawn, and the test goes on to compare the screen
    // without it.
    const auto bytes = ReadBytes(kMaps / name);
    ASSERT_TRUE(platform::gfx::ImageFits(bytes)) << name;
    graphics.PutImage(left, top, bytes.data(), platform::gfx::PutMode::kCopy);
  }
  void Frame(int left, int top, int width, int height) {
    graphics.SetLineStyle(platform::gfx::LineStyle::kSolid, platform::gfx::Thickness::kNormal);
    graphics.SetColor(15);
    // The corners are inclusive, so the frame covers width + 1 columns and lies on the outermost
    // pixels of a map picture. It therefore has to be drawn after Put, which copies over whatever
    // is there.
    graphics.Rectangle(left, top, left + width, top + height);
  }
  // The station (the first observer) a circle of radius 2 in yellow, the others a pixel.
  void Observer(std::size_t i, int x, int y, int colour) {
    // Inside Screen this method's name hides the struct Observer; the marking methods reach the
    // positions through kObservers.
    if (i == 0) {
      graphics.SetColor(14);
      graphics.Circle(x, y, 2);
    } else {
      graphics.PutPixel(x, y, colour);
    }
  }
  void MarkMapObservers(const orbit::ProjectionView& view) {
    for (std::size_t i = 0; i < kObservers.size(); ++i) {
      std::int16_t x = 0, y = 0;
      orbit::MapProject(view, kObservers[i].lat_deg, kObservers[i].west_lon_deg, x, y);
      // Observers outside the mapped area come back with zero coordinates and are left unmarked.
      if (x != 0 && y != 0) Observer(i, x, y, 15);
    }
  }
  void MarkGlobeObservers(const orbit::ProjectionView& view) {
    for (std::size_t i = 0; i < kObservers.size(); ++i) {
      std::int16_t x = 0, y = 0;
      bool visible = false;
      // The western longitude is negated because GlobeProject wants it positive to the east.
      orbit::GlobeProject(view, kObservers[i].lat_deg, -kObservers[i].west_lon_deg,
                          orbit::kEarthRadiusKm, x, y, visible);
      if (visible) Observer(i, x, y, 2);
    }
  }

  // Must stay declared before graphics, whose constructor is given this canvas: members are
  // initialised in the order of declaration.
  platform::Canvas canvas;
  platform::gfx::Graphics graphics;
};

TEST(MapPicturesTest, SmallWorldMap) {
  Screen screen;
  const MapParameters map = SmallMap(0);
  screen.Put(SmallMapImageFile(0), map.left, map.top);
  screen.Frame(map.left, map.top, map.width, map.height);
  screen.MarkMapObservers(SmallMapView(map));
  // The compared area takes in the whole small map, whose right and bottom edges the layout test
  // holds below 424 and 214.
  EXPECT_TRUE(test::MatchesGolden(screen.canvas, "mapmaker/small_map_0", 0, 0, 430, 220));
}

TEST(MapPicturesTest, LargeMapOfEuropeAndAfrica) {
  Screen screen;
  const MapParameters map = LargeMap(3);
  const orbit::ProjectionView view = LargeMapView(map);
  screen.Put(LargeMapUpperFile(3), view.left, view.top);
  screen.Put(LargeMapLowerFile(3), view.left, view.top + map.height / 2);
  screen.Frame(view.left, view.top, map.width, map.height);
  screen.MarkMapObservers(view);
  EXPECT_TRUE(test::MatchesGolden(screen.canvas, "mapmaker/large_map_3", 0, 0, 610, 310));
}

TEST(MapPicturesTest, OneViewOfEachGlobeSet) {
  for (const bool far : {false, true}) {
    // A new screen for each set, so that nothing of the far globe's picture is mixed with the
    // close one's.
    Screen screen;
    const GlobeParameters globe = Globe(far, 1);
    screen.Put(far ? FarGlobeImageFile(1) : CloseGlobeImageFile(1), globe.image_left,
               globe.image_top);
    screen.Frame(globe.left, globe.top, globe.width, globe.height);
    screen.MarkGlobeObservers(GlobeView(globe));
    EXPECT_TRUE(test::MatchesGolden(screen.canvas, far ? "mapmaker/fglobe_1" : "mapmaker/cglobe_1",
                                    0, 0, 610, 310));
  }
}

}  // namespace
}  // namespace orb::mapmaker
