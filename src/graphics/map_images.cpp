/*
 * Loads map and globe pictures from the map directory and makes the loaded picture the current
 * view. Each load reads into a spare and swaps it with the live buffer only after every file it
 * needs has been read, so a failure leaves the old picture and view intact. The copied view then
 * gives drawing its placement and, through Projection, the geometry for projecting points. The
 * spares must be sized before a load, because their size decides how many bytes are read.
 */
#include "graphics/map_images.h"

#include <utility>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/dos/dos_file.h"
#include "platform/gfx/image.h"
#include "ui/text_utils.h"

namespace orb::graphics {
namespace {

bool ValidMap(int n) {
  return n >= 0 && n < kMapCount;
}
bool ValidGlobe(int n) {
  return n >= 0 && n < kGlobeCount;
}

// Reads the image file into image, which holds ImageBufferSize bytes: the file must hold at
// least that many bytes (the tail of a last partial 128-byte block included), and the image
// its header describes must lie within them. No message on failure; the bytes are then
// undefined.
bool ReadImageFile(core::Core& core, const std::string& file_name,
                   std::vector<std::uint8_t>& image) {
  const std::string name = core.defaults.map_path + file_name;
  // A spare that was never sized is shorter than a header and is refused here, before any file is
  // opened.
  if (image.size() < platform::gfx::kImageHeaderBytes) return false;
  if (!ui::FileExists(name)) return false;
  platform::DosFile file(&core.platform.file_faults);
  if (file.Assign(name) != platform::doserr::kNone) return false;
  if (file.Reset(image.size()) != platform::doserr::kNone) return false;
  const bool read = file.ReadRecord(image.data()) == platform::doserr::kNone;
  // Closing comes before the result is looked at, so a failed read closes the file too.
  file.Close();
  return read && platform::gfx::ImageFits(image);
}

// Makes spare i the buffer: it holds the whole image just read.
void TakeSpare(ImageBufferPair& pair, std::size_t i) {
  // The swap exchanges storage without copying pixels; the old picture lands in the spare, where
  // the next load overwrites it.
  std::swap(pair.buffers[i], pair.spares[i]);
  pair.whole[i] = true;
}

// Sets only the map's fields: globe fields such as centre_x keep whatever the last globe left
// there.
void CopyMapView(const MapParameters& map, int left_shift, ShownView& view) {
  view.map_name = map.name;
  view.top = map.top;
  view.left = static_cast<std::int16_t>(map.left + left_shift);
  view.width = map.width;
  view.height = map.height;
  view.y_offset = map.y_offset;
  view.x_offset = map.x_offset;
  view.area_height = map.area_height;
  view.area_width = map.area_width;
  view.west_deg = map.west_deg;
  view.east_deg = map.east_deg;
  view.north_deg = map.north_deg;
  view.south_deg = map.south_deg;
  view.scale_px = map.scale_px;
}

void CopyGlobeView(const GlobeParameters& globe, ShownView& view) {
  view.globe_name = globe.name;
  view.top = globe.top;
  view.left = globe.left;
  view.width = globe.width;
  view.height = globe.height;
  view.image_top = globe.image_top;
  view.image_left = globe.image_left;
  view.unused_28 = globe.unused_28;
  view.unused_30 = globe.unused_30;
  view.central_longitude_deg = globe.central_longitude_deg;
  view.centre_x = globe.centre_x;
  view.centre_y = globe.centre_y;
  view.unused_40 = globe.unused_40;
  view.scale_km_per_px = globe.scale_km_per_px;
}

// Losing the CGLOBE set ends the globe display itself, while losing the FGLOBE set clears only
// that choice and leaves globe_display as it was.
void SwitchGlobeOff(GlobeSet set, DisplaySwitches& display) {
  if (set == GlobeSet::kC) {
    display.globe_display = false;
  } else {
    display.fglobe_set = false;
  }
}

}  // namespace

// Map and globe fields are both copied, whichever kind was loaded last, so the caller must pick
// the projection that matches the picture.
orbit::ProjectionView ShownView::Projection() const {
  orbit::ProjectionView v;
  v.top = top;
  v.left = left;
  v.width = width;
  v.height = height;
  v.x_offset = x_offset;
  v.y_offset = y_offset;
  v.area_width = area_width;
  v.area_height = area_height;
  v.west_edge_deg = west_deg;
  v.east_edge_deg = east_deg;
  v.north_edge_deg = north_deg;
  v.south_edge_deg = south_deg;
  v.map_scale = scale_px;
  v.centre_x = centre_x;
  v.centre_y = centre_y;
  v.central_longitude_deg = central_longitude_deg;
  v.globe_scale_km_per_px = scale_km_per_px;
  return v;
}

std::string SmallMapImageFile(int n) {
  return "MAP" + std::to_string(n) + ".IMG";
}
std::string LargeMapUpperImageFile(int n) {
  return "MAP" + std::to_string(n) + ".MGT";
}
std::string LargeMapLowerImageFile(int n) {
  return "MAP" + std::to_string(n) + ".MGB";
}
std::string GlobeImageFile(GlobeSet set, int n) {
  return (set == GlobeSet::kC ? "CGLOBE" : "FGLOBE") + std::to_string(n) + ".IMG";
}

bool LoadSmallMap(core::Core& core, GraphicsState& graphics, int n) {
  if (!ValidMap(n)) return false;
  ImageBufferPair& pair = graphics.ImageBuffers;
  if (!ReadImageFile(core, SmallMapImageFile(n), pair.spares[0])) return false;
  TakeSpare(pair, 0);
  CopyMapView(graphics.SmallMapTable[static_cast<std::size_t>(n)], 0, graphics.CurrentView);
  return true;
}

bool LoadLargeMap(core::Core& core, GraphicsState& graphics, int n, DisplaySwitches& display) {
  ImageBufferPair& pair = graphics.ImageBuffers;
  // Evaluation stops at the first failure, and both halves are read before either is swapped in.
  // If the lower half fails, the new upper half stays in its spare and is not shown with the old
  // lower one.
  if (!AnyLargeMap(graphics) || !ValidMap(n) ||
      !ReadImageFile(core, LargeMapUpperImageFile(n), pair.spares[0]) ||
      !ReadImageFile(core, LargeMapLowerImageFile(n), pair.spares[1])) {
    display.large_map = false;
    return false;
  }
  TakeSpare(pair, 0);
  TakeSpare(pair, 1);
  CopyMapView(graphics.LargeMapTable[static_cast<std::size_t>(n)], 2, graphics.CurrentView);
  return true;
}

bool LoadGlobe(core::Core& core, GraphicsState& graphics, GlobeSet set, int n,
               DisplaySwitches& display) {
  const bool any = set == GlobeSet::kC ? AnyGlobeC(graphics) : AnyGlobeF(graphics);
  if (!any) {
    SwitchGlobeOff(set, display);
    return false;
  }
  // An index outside the table returns without touching the switches, unlike the empty set above.
  if (!ValidGlobe(n)) return false;
  const std::string file_name = GlobeImageFile(set, n);
  if (!ui::FileExists(core.defaults.map_path + file_name)) return false;
  ImageBufferPair& pair = graphics.ImageBuffers;
  if (!ReadImageFile(core, file_name, pair.spares[0])) {
    SwitchGlobeOff(set, display);
    return false;
  }
  TakeSpare(pair, 0);
  const GlobeTable& table = set == GlobeSet::kC ? graphics.GlobeTableC : graphics.GlobeTableF;
  CopyGlobeView(table[static_cast<std::size_t>(n)], graphics.CurrentView);
  return true;
}

}  // namespace orb::graphics
