// What the map directory holds: the small maps, large maps and the two globe sets, each as the
// parameter record that places it on the screen, and the image buffer they all must fit.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "orbit/projection.h"
#include "views/view_parameters.h"

namespace orb::mapmaker {

// The program shows a large map 2 pixels right of its record's left edge (image, frame and
// projection alike).
inline constexpr int kLargeMapShift = 2;

// EGA colours of the pictures.
inline constexpr std::uint8_t kSpaceColour = 0;
inline constexpr std::uint8_t kSeaColour = 1;
inline constexpr std::uint8_t kGraticuleColour = 3;
inline constexpr std::uint8_t kLandColour = 6;
inline constexpr std::uint8_t kCoastColour = 10;
inline constexpr std::uint8_t kFrameColour = 15;
inline constexpr double kGraticuleStepDeg = 30.0;

struct MapDirectoryLayout {
  std::array<views::MapParameters, views::kMapCount> small_maps;
  std::array<views::MapParameters, views::kMapCount> large_maps;
  std::array<views::GlobeParameters, views::kGlobeCount> close_globes;  // CGLOBE set
  std::array<views::GlobeParameters, views::kGlobeCount> far_globes;    // FGLOBE set
};

// The maps and views this tool makes: 0 the whole world, 1-7 regions; globe views 1-3 centred
// 120 degrees apart and 0 on the Atlantic.
MapDirectoryLayout StandardLayout();

// A globe image: the rectangle holding the Earth's disc (with a pixel to spare each side).
struct ImageRect {
  int left = 0, top = 0, width = 0, height = 0;
};
ImageRect GlobeImageRect(const views::GlobeParameters& globe);
// Horizontal radius of the Earth's disc, pixels.
double GlobeRadiusPx(const views::GlobeParameters& globe);

// The image size of the rectangle (left, top)-(left + width, top + height div 2) of large map 0,
// both corners included: what every image must fit.
std::size_t ImageBufferSize(const views::MapParameters& large_map_0);
// Every image file is this long: the buffer size rounded up to whole 128-byte blocks.
std::size_t ImageFileBytes(std::size_t image_buffer_size);

// The projection view of a record as the program sets it up when it shows the picture.
orbit::ProjectionView SmallMapView(const views::MapParameters& map);
orbit::ProjectionView LargeMapView(const views::MapParameters& map);
orbit::ProjectionView GlobeView(const views::GlobeParameters& globe);

}  // namespace orb::mapmaker
