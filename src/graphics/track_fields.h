// Where the graphics track writes its live text fields: the data rows of the objects panel, the
// date, time and increment fields of the time bar and the status labels, each with its bar and
// the inside of its panel.
#pragma once

#include "graphics/screen_pieces.h"
#include "graphics/text_fields.h"
#include "platform/gfx/graphics.h"
#include "ui/colors.h"

namespace orb::graphics {

// The inside of a thick box (its border is three pixels wide, centred on the box's edges), in
// the box's fill colour.
PanelInside InsideOfThickBox(const PanelRect& box, int fill_colour);

// A data row field of slot 1..8: the bar (x1, y)-(x2, y + 8), text left/top at (x1, y), Small
// font size 4, with y = 220 + 9 slot.
FieldPlace RowFieldPlace(int slot, int x1, int x2, const ui::ColorSet& colors);

// A time bar field with its left x and width: the bar (x + 4, 322)-(x + 4 + width, 334), text
// right/centre at (x + 4 + width, 327), Small font size 5.
FieldPlace TimeFieldPlace(int x, int width, const ui::ColorSet& colors);
// The id of time field 1..10 among the track's text fields.
constexpr int TimeFieldId(int field) { return 100 + field; }

// The status labels, and PAUSING while the track pauses.
enum class TrackLabel { kMode, kPrinting, kGroundTrack, kAutomatic, kPausing };
inline constexpr TrackLabel kTrackLabels[] = {TrackLabel::kMode, TrackLabel::kPrinting,
                                              TrackLabel::kGroundTrack, TrackLabel::kAutomatic,
                                              TrackLabel::kPausing};
// The long text that sizes a label's bar ("REAL TIME TRACK", "PRINTING", "G.T. (IR)",
// "AUTOMAP", "PAUSING").
const char* LabelLongText(TrackLabel label);
// A label in the small-map layout (in the status panel) or the others (in the time bar): the
// bar from its position to position + (text width, text height) of its long text, Small font
// size 4, left/top.
FieldPlace LabelPlace(platform::gfx::Graphics& graphics, TrackLabel label, bool small_map,
                      const ui::ColorSet& colors);
constexpr int LabelFieldId(TrackLabel label) { return 112 + static_cast<int>(label); }

}  // namespace orb::graphics
