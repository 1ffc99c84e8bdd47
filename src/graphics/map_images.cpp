/*
 * Loads small maps, large maps and globe views from image files into a pair of buffers and copies
 * the matching table record into CurrentView, which the projections read. Files are read into the
 * spares, and a spare becomes the buffer only once every file the picture needs has been read
 * whole. A failed load therefore leaves the picture held and its description as they were. The
 * spares must have been sized beforehand, because their size limits how much is read.
 */
#include "graphics/map_images.h"

#include <algorithm>
#include <utility>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/dos/dos_file.h"
#include "platform/gfx/image.h"
#include "ui/text_utils.h"

namespace orb::graphics {
namespace {

// The loads turn n into an unsigned table index, where a negative number would become a huge one,
// so the range is checked first.
bool ValidMap(int n) {
  return n >= 0 && n < kMapCount;
}
bool ValidGlobe(int n) {
  return n >= 0 && n < kGlobeCount;
}

// kIncomplete means the file ends before its picture does; kTooLarge means the picture needs more
// bytes than the buffer holds, however long the file is.
enum class ImageRead { kRead, kMissing, kUnreadable, kIncomplete, kTooLarge };

// Reads the image file into image, which holds ImageBufferSize bytes: the whole file when it is
// no longer than that, else its first ImageBufferSize bytes. The read succeeds when those bytes
// hold the whole image their header describes, whatever the file's length: a file of exactly
// ImageBufferSize div 128 blocks (the blocks the original program reads) holds every picture
// that needs no more, and the last partial block of a longer file is read too. No message on
// failure; the bytes are then undefined.
ImageRead ReadImageFile(core::Core& core, const std::string& file_name,
                        std::vector<std::uint8_t>& image) {
  namespace gfx = platform::gfx;
  // The path is joined as it stands, so any separator must already be at its end.
  const std::string name = core.defaults.map_path + file_name;
  if (!ui::FileExists(name)) return ImageRead::kMissing;
  platform::DosFile file(&core.platform.file_faults);
  if (file.Assign(name) != platform::doserr::kNone) return ImageRead::kUnreadable;
  // This first opening only finds the length. The file is then reopened with that length as its
  // record size, so that one ReadRecord fetches everything.
  if (file.Reset(1) != platform::doserr::kNone) return ImageRead::kUnreadable;
  const std::uint64_t file_bytes = file.RemainingBytes();
  file.Close();
  // The smaller value is taken in 64 bits before narrowing, so a very long file cannot wrap to a
  // small count.
  const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(file_bytes, image.size()));
  // The header must be there in full before the extent is taken from it. A buffer never sized
  // gives kTooLarge, while an empty file with a sized buffer gives kIncomplete.
  if (bytes < gfx::kImageHeaderBytes) {
    return image.size() < gfx::kImageHeaderBytes ? ImageRead::kTooLarge : ImageRead::kIncomplete;
  }
  if (file.Reset(bytes) != platform::doserr::kNone) return ImageRead::kUnreadable;
  const bool read = file.ReadRecord(image.data()) == platform::doserr::kNone;
  file.Close();
  if (!read) return ImageRead::kUnreadable;
  const gfx::ImageExtent extent = gfx::ImageExtentOf(image.data());
  const std::size_t needed = gfx::ImageBytes(extent.width, extent.height);
  // The buffer is tested before the bytes read, since a picture too big for the buffer would also
  // exceed them. With a 1000-byte buffer, a 1200-byte picture in a 1200-byte file is too large; a
  // 900-byte picture in an 800-byte file is incomplete.
  if (needed > image.size()) return ImageRead::kTooLarge;
  return needed > bytes ? ImageRead::kIncomplete : ImageRead::kRead;
}

// Notes why a load failed, as the track shows it: "CANT READ MAP IMAGE MAP1.IMG: NOT FOUND".
// An image larger than buffers that large map 0 never sized is put down to the missing (or
// damaged) record: "... NO MAP0.BMP".
bool Failed(GraphicsState& graphics, const char* what, const std::string& file_name,
            ImageRead read) {
  std::string why;
  switch (read) {
    case ImageRead::kRead:
      return false;
    case ImageRead::kMissing:
      why = "NOT FOUND";
      break;
    case ImageRead::kUnreadable:
      why = "READ ERROR";
      break;
    case ImageRead::kIncomplete:
      why = "INCOMPLETE";
      break;
    case ImageRead::kTooLarge:
      why = graphics.LargeMapTable[0].name.empty() ? "NO " + LargeMapParameterFile(0)
                                                    : std::string("TOO LARGE FOR THE BUFFER");
      break;
  }
  graphics.ImageBuffers.failure = std::string("CANT READ ") + what + " IMAGE " + file_name + ": " + why;
  return true;
}

// Makes spare i the buffer: it holds the whole image just read.
void TakeSpare(ImageBufferPair& pair, std::size_t i) {
  // Swapping moves no image bytes. The old picture ends up in the spare, where the next read
  // overwrites it, so buffer and spare need the same size.
  std::swap(pair.buffers[i], pair.spares[i]);
  pair.whole[i] = true;
}

// Writes only the map's fields; those of an earlier globe stay in the view, so the kind held
// decides which fields count. The shift moves the left edge: a record at 10 with a shift of 2
// gives 12.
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

void SwitchGlobeOff(GlobeSet set, DisplaySwitches& display) {
  if (set == GlobeSet::kC) {
    display.globe_display = false;
  } else {
    display.fglobe_set = false;
  }
}

}  // namespace

// Carries the map and globe fields together, whichever picture is held. The two scales stay
// separate because the map's is in pixels and the globe's in kilometres per pixel.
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

// A number out of range returns false before anything is touched, the failure text included.
bool LoadSmallMap(core::Core& core, GraphicsState& graphics, int n) {
  if (!ValidMap(n)) return false;
  ImageBufferPair& pair = graphics.ImageBuffers;
  const std::string file_name = SmallMapImageFile(n);
  if (Failed(graphics, "MAP", file_name, ReadImageFile(core, file_name, pair.spares[0]))) {
    return false;
  }
  TakeSpare(pair, 0);
  pair.held = PictureKind::kSmallMap;
  pair.failure.clear();
  CopyMapView(graphics.SmallMapTable[static_cast<std::size_t>(n)], 0, graphics.CurrentView);
  return true;
}

bool LoadLargeMap(core::Core& core, GraphicsState& graphics, int n, DisplaySwitches& display) {
  ImageBufferPair& pair = graphics.ImageBuffers;
  bool failed = !AnyLargeMap(graphics) || !ValidMap(n);
  if (failed) {
    pair.failure = "NO LARGE MAP " + std::to_string(n);
  } else {
    const std::string upper = LargeMapUpperImageFile(n);
    const std::string lower = LargeMapLowerImageFile(n);
    // The lower file is read only if the upper one succeeded, so the failure text names the first
    // file that failed.
    failed = Failed(graphics, "MAP", upper, ReadImageFile(core, upper, pair.spares[0])) ||
             Failed(graphics, "MAP", lower, ReadImageFile(core, lower, pair.spares[1]));
  }
  if (failed) {
    // Every failure here switches the large map off, a number out of range included.
    display.large_map = false;
    return false;
  }
  // Both swaps wait for both reads; otherwise a failed lower file would leave the new upper part
  // above the old lower one.
  TakeSpare(pair, 0);
  TakeSpare(pair, 1);
  pair.held = PictureKind::kLargeMap;
  pair.failure.clear();
  CopyMapView(graphics.LargeMapTable[static_cast<std::size_t>(n)], 2, graphics.CurrentView);
  return true;
}

// False has two meanings, told apart by the switches: an empty set or an unreadable image switches
// the set off, while a number out of range or a missing file leaves the switches alone.
bool LoadGlobe(core::Core& core, GraphicsState& graphics, GlobeSet set, int n,
               DisplaySwitches& display) {
  ImageBufferPair& pair = graphics.ImageBuffers;
  const bool any = set == GlobeSet::kC ? AnyGlobeC(graphics) : AnyGlobeF(graphics);
  if (!any) {
    pair.failure = set == GlobeSet::kC ? "NO CGLOBE VIEW" : "NO FGLOBE VIEW";
    SwitchGlobeOff(set, display);
    return false;
  }
  if (!ValidGlobe(n)) return false;
  const std::string file_name = GlobeImageFile(set, n);
  // Checked ahead of the read because a failure reported by ReadImageFile below switches the set
  // off, which one missing view must not do.
  if (!ui::FileExists(core.defaults.map_path + file_name)) {
    Failed(graphics, "GLOBE", file_name, ImageRead::kMissing);
    return false;
  }
  if (Failed(graphics, "GLOBE", file_name, ReadImageFile(core, file_name, pair.spares[0]))) {
    SwitchGlobeOff(set, display);
    return false;
  }
  TakeSpare(pair, 0);
  pair.held = PictureKind::kGlobe;
  pair.failure.clear();
  const GlobeTable& table = set == GlobeSet::kC ? graphics.GlobeTableC : graphics.GlobeTableF;
  CopyGlobeView(table[static_cast<std::size_t>(n)], graphics.CurrentView);
  return true;
}

}  // namespace orb::graphics
