// The next passes of the selected satellite on the graphics screen (key P): a pop-up in the
// style of the view lists, a page of rows at a time, that restores what it covers; and the
// countdown to the selected satellite's next AOS in the time bar's heading strip, which the
// pop-up switches on and off (Enter) and which is never drawn until it is switched on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/text_fields.h"
#include "orbit/working_records.h"
#include "platform/gfx/graphics.h"
#include "track/pass_list.h"
#include "ui/colors.h"

namespace orb::graphics {

class GraphicsTrack;

// The pop-up's rectangle (corners included), over the map.
inline constexpr int kPassPopupX1 = 37, kPassPopupY1 = 40, kPassPopupX2 = 387,
                     kPassPopupY2 = 193;

// What one page of the pop-up shows.
struct PassPopupPage {
  std::string title;      // "NEXT PASSES OF ISS (UTC)"
  std::string first_row;  // "NEXT AOS IN 01:23:45 OVER HOME"
  bool metric = true;
  std::vector<track::PassRowTexts> rows;  // at most track::kPassRowsPerPage
  std::string paging;                     // "PAGE 1   PGDN   F1 HELP"
  std::string closing;                    // "ENTER: COUNTDOWN ON   PRESS ESC TO EXIT"
};

// Draws the pop-up with the page over its rectangle (the caller keeps what lay under it).
void DrawPassPopup(platform::gfx::Graphics& graphics, const ui::ColorSet& colors,
                   const PassPopupPage& page);

// The countdown's place: in the time bar's heading strip between "TIME (LOCAL)" and
// "INCREMENT", in the strip's colours.
inline constexpr int kCountdownX1 = 288, kCountdownX2 = 378, kCountdownY1 = 312,
                     kCountdownY2 = 320;
// Its id among the track's text fields, and its field: the bar and Small font size 4 in the
// strip.
inline constexpr int kCountdownFieldId = 120;
FieldPlace CountdownPlace(const ui::ColorSet& colors);

class PassCountdown {
 public:
  bool On() const { return on_; }
  void Toggle() { on_ = !on_; }
  // Once a step: the countdown for the track time, drawn where its text changed; switched off,
  // the strip as it was.
  void Draw(GraphicsTrack& track, TextFields& fields);

 private:
  // The pass list of the selected satellite from the track time on (the list of an earlier
  // step while it still serves), or none when the slot holds no satellite.
  track::PassList* ListFor(GraphicsTrack& track, double at_day);

  bool on_ = false;
  bool drawn_ = false;
  std::unique_ptr<track::PassList> list_;
  int slot_ = 0;
  orbit::WorkingObserver observer_;
};

// P in the graphics track: the pop-up over the selected satellite's passes. The track waits
// while it is open, as it does for the view lists; a countdown switched on or off by it is
// drawn or taken away at once.
void PassListPopup(GraphicsTrack& track, PassCountdown& countdown, TextFields& fields);

}  // namespace orb::graphics
