// The map and globe pictures: the two image buffers, loading a picture from the map directory
// into them (which makes it the current view) and drawing it with the observers.
#pragma once

#include <string>

namespace orb::core {
struct Core;
}
namespace orb::platform::gfx {
class Graphics;
}

namespace orb::graphics {

struct GraphicsState;

// The display switches of a graphics track that a failed load turns off; the track owns them.
struct DisplaySwitches {
  bool globe_display = false;  // the globe instead of a map
  bool large_map = false;      // the large map instead of the small one
  bool fglobe_set = false;     // the globe display uses the FGLOBE set instead of the CGLOBE set
};

enum class GlobeSet { kC, kF };

// The image file names ("MAP3.IMG", "MAP3.MGT", "MAP3.MGB", "CGLOBE1.IMG", "FGLOBE1.IMG"),
// without path.
std::string SmallMapImageFile(int n);
std::string LargeMapUpperImageFile(int n);
std::string LargeMapLowerImageFile(int n);
std::string GlobeImageFile(GlobeSet set, int n);

// Sizes both buffers (and their spares) for the image of the rectangle (left, top)-(left +
// width, top + height div 2) of large map 0, the way the graphics interface sizes a capture.
// Without large map 0 that is the rectangle of its empty entry, which no real picture fits: the
// loads then refuse every image, so nothing is ever drawn from a buffer it does not fit.
void ReserveImageBuffers(const platform::gfx::Graphics& gfx, GraphicsState& graphics);

// Each load reads an image file of the map path, at most ImageBufferSize bytes of it, and takes
// it when those bytes hold the whole image its header describes (a file of exactly
// ImageBufferSize div 128 blocks does for any image that needs no more); a missing file, a
// failed open or read, a file that ends inside its image and an image larger than the buffer
// all fail. Nothing is shown on failure; the current view and the picture in the buffers stay as
// they were, and ImageBuffers.failure says why (a success empties it and notes what the buffers
// now hold).

// Small map n into the first buffer; on success the current view becomes map n.
bool LoadSmallMap(core::Core& core, GraphicsState& graphics, int n);
// Large map n's halves into both buffers (only when some large map 1..7 exists); on success
// the current view becomes large map n (left + 2), on failure the large-map display is off.
bool LoadLargeMap(core::Core& core, GraphicsState& graphics, int n, DisplaySwitches& display);
// Globe n of a set into the first buffer. A set without globes, or an image that exists but
// cannot be read, switches off the globe display (CGLOBE set) or the FGLOBE set's use; a
// missing image file changes nothing.
bool LoadGlobe(core::Core& core, GraphicsState& graphics, GlobeSet set, int n,
               DisplaySwitches& display);

// Draw the picture of the current view with its frame, the station (latitude, longitude in
// degrees, positive west; above 180 taken as longitude - 360) as a small circle and every
// observer of the catalogue as a pixel.
void ShowSmallMap(core::Core& core, const GraphicsState& graphics, double latitude_deg,
                  double longitude_deg);
void ShowLargeMap(core::Core& core, const GraphicsState& graphics, double latitude_deg,
                  double longitude_deg);
void ShowGlobe(core::Core& core, const GraphicsState& graphics, double latitude_deg,
               double longitude_deg);

}  // namespace orb::graphics
