// The graphics interface's start-up and the fixed pieces of the graphics tracking screen: boxed
// panels, titles, the date/time bar, the station panel with its polar chart, the satellite
// list. The graphics track composes its three layouts from them and writes the live values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/gfx/graphics.h"
#include "platform/platform.h"
#include "track/track.h"
#include "ui/colors.h"

namespace orb::graphics {

struct GraphicsState;

// A screen rectangle: top-left corner and width and height in pixels, as a box is given (the box
// covers x..x + width, y..y + height).
struct PanelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The thick boxes of the panels whose fields the graphics track writes: the time bar (all
// layouts), the status panel and the objects panel (small map).
inline constexpr PanelRect kTimeBarBox{4, 310, 500, 35};
inline constexpr PanelRect kStatusPanelBox{510, 215, 120, 50};
inline constexpr PanelRect kObjectsPanelBox{4, 215, 500, 90};

// A text a piece wrote: where, with which text settings, and the panel it belongs in. The shadow
// copies drawn under a title are not noted (they overlap the title on purpose).
struct PlacedText {
  std::string text;
  int x = 0, y = 0;
  platform::gfx::TextSettings settings;
  PanelRect panel;
  // A text drawn from a bitmap face (the polar chart's labels): its box, placed as the settings
  // justify it; 0 for a text measured with its settings.
  int width = 0, height = 0;
};

// What the pieces draw with: the interface, the colours, and the settings (metric and UTC flags).
// When placed_texts is set, every text drawn is also noted there (for layout checks).
struct PieceContext {
  platform::gfx::Graphics& graphics;
  const ui::ColorSet& colors;
  const core::SystemDefaults& defaults;
  std::vector<PlacedText>* placed_texts = nullptr;
};

// Slots 1..8 of the graphics track, index slot - 1; a slot with an empty name is free.
using TrackedSlots = std::array<core::ObjectRecord, 8>;

// Makes the linked-in drivers and fonts known and initialises EGA high resolution; a failure
// writes "Graphics initialization error: " and the interface's message on the text screen.
void InitGraphics(platform::Platform& platform);
// The eight digit markers (7x9 images for exclusive-or drawing), positions reset.
void CreateSatelliteMarkers(platform::gfx::Graphics& graphics, GraphicsState& state);

void DrawScreenFrame(const PieceContext& context);
void DrawTitleBox(const PieceContext& context);
void DrawTitleBanner(const PieceContext& context);
void DrawTimeBar(const PieceContext& context);
void DrawStatusPanel(const PieceContext& context);
void DrawObjectsPanel(const PieceContext& context, const TrackedSlots& slots);
void DrawObjectsLegend(const PieceContext& context, const TrackedSlots& slots);
void DrawPolarChart(const PieceContext& context);
void DrawMinElevationRing(const PieceContext& context, double minimum_elevation_deg);
void DrawStationPanel(const PieceContext& context, const orbit::WorkingObserver& observer);
// Only its description and position rows (a moving observer's new fix).
void DrawStationRows(const PieceContext& context, const orbit::WorkingObserver& observer);

// The position line of the station panel: "  0.00 N LAT    0.00 W LON" (angles in radians).
std::string StationPositionText(const orbit::WorkingObserver& observer);

}  // namespace orb::graphics
