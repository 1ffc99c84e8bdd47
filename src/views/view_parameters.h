// The map and globe catalogue: the description records (62 and 52 bytes, field by field), their
// four tables and their loading from the map directory. Data only: the configuration screens
// read the names, the graphics track draws from the records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbit/real6.h"

namespace orb::core {
struct Core;
}

namespace orb::views {

inline constexpr std::size_t kMapParametersBytes = 62;
inline constexpr std::size_t kGlobeParametersBytes = 52;
inline constexpr int kMapCount = 8;    // maps 0..7 of each kind
inline constexpr int kGlobeCount = 4;  // globes 0..3 of each set

// A small or large Mercator map: where its image goes and which part of the Earth it shows.
struct MapParameters {
  std::string name;           // capacity 15, shown in the selection lists
  std::int16_t top = 0;       // screen y of the image's top edge
  std::int16_t left = 0;      // screen x of the image's left edge
  std::int16_t width = 0;     // image width in pixels
  std::int16_t height = 0;    // image height in pixels
  std::int16_t y_offset = 0;  // the mapped area inside the image
  std::int16_t x_offset = 0;
  std::int16_t area_height = 0;
  std::int16_t area_width = 0;
  Real6 west_deg = 0.0;       // edges, longitudes positive west (east < west)
  Real6 east_deg = 0.0;
  Real6 north_deg = 0.0;
  Real6 south_deg = 0.0;
  Real6 scale_px = 0.0;       // pixels per 1.0 of the Mercator ordinate
};

// One orthographic globe view.
struct GlobeParameters {
  std::string name;            // capacity 15
  std::int16_t top = 0;        // the frame
  std::int16_t left = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t image_top = 0;  // where the image is put
  std::int16_t image_left = 0;
  std::int16_t unused_28 = 0;  // offsets 28 and 30: read and kept, not used
  std::int16_t unused_30 = 0;
  float central_longitude_deg = 0.0F;  // positive west; a 4-byte IEEE single in the file
  std::int16_t centre_x = 0;   // screen position of the Earth's centre
  std::int16_t centre_y = 0;
  Real6 unused_40 = 0.0;       // offset 40: read and kept, not used
  Real6 scale_km_per_px = 0.0;
};

using MapTable = std::array<MapParameters, kMapCount>;
using GlobeTable = std::array<GlobeParameters, kGlobeCount>;

// The four tables as loaded at start-up (and again when the map directory changes).
struct ViewCatalogue {
  MapTable SmallMapTable{};    // "MAP" n ".PRM", n = 0..7
  MapTable LargeMapTable{};    // "MAP" n ".BMP", n = 0..7
  GlobeTable GlobeTableC{};    // "cglobe" n ".prm", n = 0..3
  GlobeTable GlobeTableF{};    // "fglobe" n ".prm", n = 0..3
};

void EncodeMapParameters(const MapParameters& map, std::uint8_t* out);
MapParameters DecodeMapParameters(const std::uint8_t* in);
void EncodeGlobeParameters(const GlobeParameters& globe, std::uint8_t* out);
GlobeParameters DecodeGlobeParameters(const std::uint8_t* in);

// Whether a record can be drawn from: its scale is finite and not zero, and its picture (width
// + 1 by height + 1 pixels, as frames and images are drawn) fits the 640 x 350 screen. A record
// that is not usable is damaged: loading it fails as a record cut short does.
bool Usable(const MapParameters& map);
bool Usable(const GlobeParameters& globe);

// Empties the name and zeroes the fields a load replaces (a map's from the mapped-area offsets
// to the south edge, a globe's from the image position on); the others keep their values.
void ResetMapParameters(MapParameters& map);
void ResetGlobeParameters(GlobeParameters& globe);

// Resets the four tables and fills them from the parameter files of the map path; a missing
// file leaves its entry absent. File errors, and damaged records (read-past-end, as a record cut
// short), go through the error dialog with retry; ESC there stops the loading, the entries not
// yet read staying as reset.
void LoadViewParameters(core::Core& core, ViewCatalogue& views);

// True when one of the entries 1..7 (maps) or 1..3 (globes) has a name; entry 0 is not counted.
bool AnySmallMap(const ViewCatalogue& views);
bool AnyLargeMap(const ViewCatalogue& views);
bool AnyGlobeC(const ViewCatalogue& views);
bool AnyGlobeF(const ViewCatalogue& views);

// The parameter file names ("MAP3.PRM", "MAP3.BMP", "cglobe1.prm", "fglobe1.prm"), without path.
std::string SmallMapParameterFile(int n);
std::string LargeMapParameterFile(int n);
std::string GlobeCParameterFile(int n);
std::string GlobeFParameterFile(int n);

}  // namespace orb::views
