// What the three picture displays share: the colours, the longitude rule, putting a buffer
// that holds a whole image, the frame.
#pragma once

#include "graphics/graphics.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics::picture {

inline constexpr int kFrameColour = 15;
inline constexpr int kStationColour = 14;
inline constexpr int kMapObserverColour = 15;
inline constexpr int kGlobeObserverColour = 2;
inline constexpr int kStationRadius = 2;

// Longitudes above 180 (positive west) are taken as longitude - 360.
inline double WestLongitude(double longitude_deg) {
  return longitude_deg > 180.0 ? longitude_deg - 360.0 : longitude_deg;
}

// Puts buffer i at (x, y) when it holds a whole image; a buffer never filled, or one whose
// image could not be read, is not drawn from.
inline void PutBuffer(platform::gfx::Graphics& g, const ImageBufferPair& pair, std::size_t i, int x,
                      int y) {
  if (pair.whole[i]) g.PutImage(x, y, pair.buffers[i].data(), platform::gfx::PutMode::kCopy);
}

// The solid white frame from (left, top) to (left + width, top + height).
inline void FrameView(platform::gfx::Graphics& g, const ShownView& view) {
  g.SetLineStyle(platform::gfx::LineStyle::kSolid, platform::gfx::Thickness::kNormal);
  g.SetColor(kFrameColour);
  g.Rectangle(view.left, view.top, view.left + view.width, view.top + view.height);
}

}  // namespace orb::graphics::picture
