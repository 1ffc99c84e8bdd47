/*
 * Works out the bar, text anchor, settings and clipping area of each live field, for TextFields to
 * draw. Positions are fixed numbers that have to agree with the panels in screen_pieces.cpp. Only
 * LabelPlace touches the graphics interface, because a label's bar depends on measured text.
 */
#include "graphics/track_fields.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

struct Point {
  int x, y;
};

gfx::TextSettings Small(int size, gfx::HorizontalJustify h, gfx::VerticalJustify v) {
  return {gfx::Font::kSmall, gfx::Direction::kHorizontal, size, h, v};
}

// Where each label goes: small-map layout, the others.
struct LabelPosition {
  Point small_map;
  Point other;
};

LabelPosition PositionOf(TrackLabel label) {
  switch (label) {
    case TrackLabel::kMode:
      return {{515, 230}, {9, 335}};
    case TrackLabel::kPrinting:
      return {{570, 240}, {104, 335}};
    case TrackLabel::kGroundTrack:
      return {{515, 250}, {179, 335}};
    case TrackLabel::kAutomatic:
      return {{570, 250}, {254, 335}};
    case TrackLabel::kPausing:
      return {{515, 240}, {329, 335}};
  }
  return {};
}

}  // namespace

PanelInside InsideOfThickBox(const PanelRect& box, int fill_colour) {
  // The border covers one pixel either side of the edge, so the inside starts two in: the time
  // bar's box at x = 4, width 500, gives columns 6..502.
  return {box.x + 2, box.y + 2, box.x + box.width - 2, box.y + box.height - 2, fill_colour};
}

FieldPlace RowFieldPlace(int slot, int x1, int x2, const ui::ColorSet& colors) {
  const int y = 220 + 9 * slot;
  return {x1,
          y,
          x2,
          y + 8,
          x1,
          y,
          Small(4, gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop),
          InsideOfThickBox(kObjectsPanelBox, colors.normal_bg)};
}

FieldPlace TimeFieldPlace(int x, int width, const ui::ColorSet& colors) {
  // The text is anchored to the bar's right edge: x = 100 and width 20 give a bar over columns
  // 104..124 with the text ending at 124.
  return {x + 4,
          322,
          x + 4 + width,
          334,
          x + 4 + width,
          327,
          Small(5, gfx::HorizontalJustify::kRight, gfx::VerticalJustify::kCentre),
          InsideOfThickBox(kTimeBarBox, colors.normal_bg)};
}

const char* LabelLongText(TrackLabel label) {
  switch (label) {
    case TrackLabel::kMode:
      return "REAL TIME TRACK";
    case TrackLabel::kPrinting:
      return "PRINTING";
    case TrackLabel::kGroundTrack:
      return "G.T. (IR)";
    case TrackLabel::kAutomatic:
      return "AUTOMAP";
    case TrackLabel::kPausing:
      return "PAUSING";
  }
  return "";
}

FieldPlace LabelPlace(gfx::Graphics& graphics, TrackLabel label, bool small_map,
                      const ui::ColorSet& colors) {
  const LabelPosition position = PositionOf(label);
  const Point at = small_map ? position.small_map : position.other;
  const gfx::TextSettings settings =
      Small(4, gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
  // Must precede TextWidth and TextHeight, which measure with the style in force. That style stays
  // set afterwards.
  graphics.SetTextStyle(settings.font, settings.direction, settings.size);
  const char* long_text = LabelLongText(label);
  // The bar is sized by the long text whatever the label shows, so a shorter text still clears all
  // of it.
  return {at.x,
          at.y,
          at.x + graphics.TextWidth(long_text),
          at.y + graphics.TextHeight(long_text),
          at.x,
          at.y,
          settings,
          InsideOfThickBox(small_map ? kStatusPanelBox : kTimeBarBox, colors.normal_bg)};
}

}  // namespace orb::graphics
