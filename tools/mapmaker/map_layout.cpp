/*
 * Expands two small tables, map regions and globe views, into complete parameter records, and
 * derives image sizes and projection views from such records. StandardLayout passes each region
 * through MapFor at two sizes and each view through GlobeFor at two radii. The public helpers
 * below it need only a finished record, so drawing and file writing work from the same numbers.
 * Region longitudes are positive east and change sign on their way into a record; globe longitudes
 * are positive west from the start.
 */
#include "map_layout.h"

#include <cmath>

#include "orbit/constants.h"
#include "platform/gfx/image.h"

namespace orb::mapmaker {
namespace {

// Screen space of the three layouts, frames included.
constexpr int kSmallLeft = 4, kSmallTop = 4, kSmallWidth = 416, kSmallHeight = 206;
// Used for the globes as well as the large maps.
constexpr int kLargeLeft = 4, kLargeTop = 4, kLargeWidth = 598, kLargeHeight = 300;
// The close globe's disc is as large as the image buffer allows; the far one leaves room for
// satellites up to the geostationary ring across the frame.
constexpr double kCloseRadiusPx = 166.0;
// The geostationary ring lies about 6.6 Earth radii from the centre: 44 x 6.6 is about 291 pixels,
// just inside the frame's half width of 299.
constexpr double kFarRadiusPx = 44.0;

struct Region {
  const char* name;
  double west_lon_east_deg;  // edges with longitudes positive east, as one reads an atlas
  double east_lon_east_deg;
  double south_deg;
  double north_deg;
};

// A region's position is the n in its file names, so reordering the rows renames the maps. The
// latitudes stop short of 90 because the Mercator ordinate grows without limit towards the poles.
constexpr std::array<Region, views::kMapCount> kRegions = {{
    {"WORLD", -180.0, 180.0, -80.0, 80.0},
    {"N AMERICA", -170.0, -40.0, 10.0, 75.0},
    {"S AMERICA", -115.0, -10.0, -60.0, 15.0},
    {"EUROPE AFRICA", -30.0, 70.0, -40.0, 72.0},
    {"ASIA", 40.0, 180.0, 0.0, 78.0},
    {"OCEANIA", 100.0, 180.0, -50.0, 10.0},
    {"ARCTIC", -180.0, 180.0, 58.0, 86.0},
    {"ANTARCTIC", -180.0, 180.0, -86.0, -58.0},
}};

struct View {
  const char* name;
  float central_longitude_deg;  // positive west
};
// Values run on past 180 instead of turning negative: 240 west is 120 east.
constexpr std::array<View, views::kGlobeCount> kViews = {{
    {"ATLANTIC", 40.0F},
    {"EUROPE AFRICA", 0.0F},
    {"AMERICAS", 120.0F},
    {"ASIA AUSTRALIA", 240.0F},
}};

views::MapParameters MapFor(const Region& region, int left, int top, int width, int height) {
  views::MapParameters map;
  map.name = region.name;
  map.left = static_cast<std::int16_t>(left);
  map.top = static_cast<std::int16_t>(top);
  map.width = static_cast<std::int16_t>(width);
  map.height = static_cast<std::int16_t>(height);
  // The mapped area fills the frame's inside.
  map.x_offset = 1;
  map.y_offset = 1;
  // One pixel is left free on either side, so a frame width of 416 gives an area of 414.
  map.area_width = static_cast<std::int16_t>(width - 2);
  map.area_height = static_cast<std::int16_t>(height - 2);
  // After the sign change the west edge is the larger number: N AMERICA runs from 170 down to 40.
  map.west_deg = -region.west_lon_east_deg;
  map.east_deg = -region.east_lon_east_deg;
  map.north_deg = region.north_deg;
  map.south_deg = region.south_deg;
  // Pixels per unit of Mercator ordinate, set by the height alone; the width plays no part. The
  // edges are read back from the record, so the scale fits the values stored there. North and
  // south must differ, or this divides by zero.
  map.scale_px = map.area_height / (orbit::MercatorOrdinate(map.north_deg.ToDouble()) -
                                    orbit::MercatorOrdinate(map.south_deg.ToDouble()));
  return map;
}

views::GlobeParameters GlobeFor(const View& view, double radius_px) {
  views::GlobeParameters globe;
  globe.name = view.name;
  globe.left = kLargeLeft;
  globe.top = kLargeTop;
  globe.width = kLargeWidth;
  globe.height = kLargeHeight;
  globe.central_longitude_deg = view.central_longitude_deg;
  // Half the frame from its corner: 4 + 299 = 303 across, and 4 + 150 = 154 down.
  globe.centre_x = static_cast<std::int16_t>(kLargeLeft + kLargeWidth / 2);
  globe.centre_y = static_cast<std::int16_t>(kLargeTop + kLargeHeight / 2);
  globe.scale_km_per_px = orbit::kEarthRadiusKm / radius_px;
  // Has to follow the centre and the scale, which GlobeImageRect reads from the globe.
  const ImageRect image = GlobeImageRect(globe);
  globe.image_left = static_cast<std::int16_t>(image.left);
  globe.image_top = static_cast<std::int16_t>(image.top);
  return globe;
}

}  // namespace

MapDirectoryLayout StandardLayout() {
  MapDirectoryLayout layout;
  for (int n = 0; n < views::kMapCount; ++n) {
    const Region& region = kRegions[static_cast<std::size_t>(n)];
    layout.small_maps[static_cast<std::size_t>(n)] =
        MapFor(region, kSmallLeft, kSmallTop, kSmallWidth, kSmallHeight);
    // The record's left edge is stored short by kLargeMapShift. LargeMapView adds it back, so the
    // map is drawn at kLargeLeft.
    layout.large_maps[static_cast<std::size_t>(n)] =
        MapFor(region, kLargeLeft - kLargeMapShift, kLargeTop, kLargeWidth, kLargeHeight);
  }
  for (int n = 0; n < views::kGlobeCount; ++n) {
    const View& view = kViews[static_cast<std::size_t>(n)];
    layout.close_globes[static_cast<std::size_t>(n)] = GlobeFor(view, kCloseRadiusPx);
    layout.far_globes[static_cast<std::size_t>(n)] = GlobeFor(view, kFarRadiusPx);
  }
  return layout;
}

// Undoes the division in GlobeFor. It works from the stored scale, so any rounding there carries
// into the radius. The scale must not be zero.
double GlobeRadiusPx(const views::GlobeParameters& globe) {
  return orbit::kEarthRadiusKm / globe.scale_km_per_px.ToDouble();
}

// Rounds the radius up and adds a pixel of margin on each side. A radius of exactly 44 gives a
// half width of 45 and a width of 91, with the centre column counted once. The height does the
// same with the radius scaled by kGlobeAspect.
ImageRect GlobeImageRect(const views::GlobeParameters& globe) {
  const double radius = GlobeRadiusPx(globe);
  const int half_width = static_cast<int>(std::ceil(radius)) + 1;
  const int half_height = static_cast<int>(std::ceil(orbit::kGlobeAspect * radius)) + 1;
  return {globe.centre_x - half_width, globe.centre_y - half_height, 2 * half_width + 1,
          2 * half_height + 1};
}

// The size of an upper half with its shared middle row: 599 x 151 pixels for the standard large
// map.
std::size_t ImageBufferSize(const views::MapParameters& large_map_0) {
  return platform::gfx::ImageBytes(large_map_0.width + 1, large_map_0.height / 2 + 1);
}

// Rounds up to a multiple of 128: 128 stays 128, and 129 becomes 256.
std::size_t ImageFileBytes(std::size_t image_buffer_size) {
  constexpr std::size_t kBlock = 128;
  return (image_buffer_size + kBlock - 1) / kBlock * kBlock;
}

// Copies the frame, area, edges and scale, and leaves the view's globe fields at their defaults.
orbit::ProjectionView SmallMapView(const views::MapParameters& map) {
  orbit::ProjectionView view;
  view.top = map.top;
  view.left = map.left;
  view.width = map.width;
  view.height = map.height;
  view.x_offset = map.x_offset;
  view.y_offset = map.y_offset;
  view.area_width = map.area_width;
  view.area_height = map.area_height;
  view.west_edge_deg = map.west_deg;
  view.east_edge_deg = map.east_deg;
  view.north_edge_deg = map.north_deg;
  view.south_edge_deg = map.south_deg;
  view.map_scale = map.scale_px;
  return view;
}

// Only the left edge differs from SmallMapView. Pass the record as stored, since a left edge
// already shifted would move twice.
orbit::ProjectionView LargeMapView(const views::MapParameters& map) {
  orbit::ProjectionView view = SmallMapView(map);
  view.left = static_cast<std::int16_t>(map.left + kLargeMapShift);
  return view;
}

// The counterpart for globes: the map edges and map scale keep their defaults, and the image
// corner is not carried over.
orbit::ProjectionView GlobeView(const views::GlobeParameters& globe) {
  orbit::ProjectionView view;
  view.top = globe.top;
  view.left = globe.left;
  view.width = globe.width;
  view.height = globe.height;
  view.centre_x = globe.centre_x;
  view.centre_y = globe.centre_y;
  view.central_longitude_deg = globe.central_longitude_deg;
  view.globe_scale_km_per_px = globe.scale_km_per_px;
  return view;
}

}  // namespace orb::mapmaker
