// The graphics track's live text fields in their panels: every field, written with any text it
// shows and then blanked, leaves its panel as it was.
#include "graphics/track_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/screen_pieces.h"
#include "graphics/track_panels.h"
#include "ui/format.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

// One field in one pair of writing colours, with the texts to try in it and the way it is blanked.
// A field that is written in two colour pairs has two entries with the same id.
struct LiveField {
  std::string what;
  int id;
  FieldPlace place;
  std::vector<std::string> texts;  // what the track writes there
  int fg, bg;                      // the colours it writes them in
  std::string blank;               // the text that blanks it, in N colours (time fields: in H)
  int blank_fg, blank_bg;
  bool blank_is_panel;  // the blanked field is the panel itself (no bar of its own colour)
};

bool Same(const platform::Canvas& a, const platform::Canvas& b) {
  return std::equal(a.Pixels(), a.Pixels() + platform::Canvas::kWidth * platform::Canvas::kHeight,
                    b.Pixels());
}

// The first differing pixel, for the message.
std::string FirstDifference(const platform::Canvas& a, const platform::Canvas& b) {
  // Scans row by row from the top and gives a's colour before b's. The result is empty when the
  // canvases are equal.
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + "): " +
               std::to_string(a.Pixel(x, y)) + " not " + std::to_string(b.Pixel(x, y));
      }
    }
  }
  return "";
}

class TrackFieldsTest : public ::testing::Test {
 protected:
  TrackFieldsTest() {
    InitGraphics(platform);
    defaults.metric = 1;
    defaults.utc = 1;
  }

  // Lists the fields of one layout; the slots' data rows exist in the small-map layout only.
  // Building the list changes the current text style, since widths are measured on the way.
  std::vector<LiveField> Fields(bool small_map) {
    gfx::Graphics& g = platform.graphics;
    const ui::ColorSet& c = colors;
    std::vector<LiveField> fields;
    // Indexed by the label's enum value, so the order has to follow TrackLabel. Shorter
    // alternatives are padded to the length of the longest: FAST TRACK has five spaces after it to
    // match the 15 characters of REAL TIME TRACK.
    const std::vector<std::vector<std::string>> label_texts = {
        {"REAL TIME TRACK", "FAST TRACK     "}, {"PRINTING"}, {"G.T. (IR)", "G.T. (C) "},
        {"AUTOMAP"}, {"PAUSING"}};
    for (const TrackLabel label : kTrackLabels) {
      const auto i = static_cast<std::size_t>(label);
      fields.push_back({std::string("label ") + LabelLongText(label), LabelFieldId(label),
                        LabelPlace(g, label, small_map, c), label_texts[i], c.data_fg, c.data_bg,
                        std::string(std::string(LabelLongText(label)).size(), ' '), c.normal_fg,
                        c.normal_bg, true});
    }
    std::vector<std::string> month_names;
    for (int m = 1; m <= 12; ++m) month_names.emplace_back(ui::MonthName(m));
    // TextWidth measures in the current style, so the style must be set before the month field's
    // width is taken.
    g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 5);
    const int month_width = g.TextWidth("Www");
    struct Time {
      int field, x, width;
      std::vector<std::string> texts;
    };
    const std::vector<std::string> two_digits = {"00", "08", "19", "23", "31", "59"};
    // Each entry is the field number, its left edge, its width and sample texts. Field 8 takes
    // four-digit years, 10 the month names and 4 a single sign.
    const Time times[] = {{8, 140, 40, {"2026", "1999", "2100"}}, {9, 110, 20, two_digits},
                          {10, 60, month_width, month_names},     {5, 270, 20, two_digits},
                          {6, 240, 20, two_digits},               {7, 210, 20, two_digits},
                          {1, 440, 20, two_digits},               {2, 410, 20, two_digits},
                          {3, 370, 20, two_digits},               {4, 350, 10, {"+", "-"}}};
    for (const Time& t : times) {
      // Under the cursor a time field is written in the data colours, otherwise in the highlight
      // colours, and blanking is in the highlight colours either way. The blank is two spaces even
      // for the four-digit year, so clearing must not depend on as many characters as the text
      // had.
      for (const bool cursor : {false, true}) {
        fields.push_back({"time field " + std::to_string(t.field), TimeFieldId(t.field),
                          TimeFieldPlace(t.x, t.width, c), t.texts,
                          cursor ? c.data_fg : c.highlight_fg, cursor ? c.data_bg : c.highlight_bg,
                          std::string(t.field == 4 ? 1 : 2, ' '), c.highlight_fg, c.highlight_bg,
                          false});
      }
    }
    if (small_map) {
      struct Row {
        int field, x1, x2;
        std::vector<std::string> texts;
      };
      // Each entry is the column number, the first and last x of its bar, and samples of differing
      // shape, so that ink of one text can lie where the other has none.
      const Row rows[] = {{0, 99, 148, {" 89.9 N", " 12.3 S"}},
                          {1, 149, 198, {" 179.9 W ", " 160.0 E "}},
                          {2, 204, 253, {"   402", " 40000"}},
                          {3, 254, 303, {" 359.9", "   0.0"}},
                          {4, 304, 353, {"  89.9", "   0.1"}},
                          {5, 354, 403, {"  1234", " 99999"}},
                          {6, 409, 475, {" 145.800000", "2401.123456"}}};
      // Eight slots with seven columns each add 56 fields.
      for (int slot = 1; slot <= 8; ++slot) {
        for (const Row& r : rows) {
          fields.push_back({"slot " + std::to_string(slot) + " field " + std::to_string(r.field),
                            RowFieldId(slot, r.field), RowFieldPlace(slot, r.x1, r.x2, c),
                            r.texts, c.data_fg, c.data_bg, "", c.data_fg, c.normal_bg, true});
        }
      }
    }
    return fields;
  }

  // Draws only the panels that the live fields stand in. The objects panel gets empty slots, so
  // its rows are plain fill and a blanked row field can be compared with it directly.
  void DrawLayout(bool small_map) {
    platform.graphics.ClearDevice();
    const PieceContext pieces{platform.graphics, colors, defaults};
    DrawScreenFrame(pieces);
    DrawTimeBar(pieces);
    if (small_map) {
      DrawStatusPanel(pieces);
      DrawObjectsPanel(pieces, {});
    }
  }

  platform::Platform platform;
  ui::ColorSet colors;
  core::SystemDefaults defaults;
};

TEST_F(TrackFieldsTest, EveryLiveFieldWrittenThenBlankedLeavesItsPanelAsItWas) {
  for (const bool small_map : {true, false}) {
    SCOPED_TRACE(small_map ? "small-map layout" : "large-map and globe layouts");
    DrawLayout(small_map);
    const platform::Canvas panels = platform.canvas;
    for (const LiveField& f : Fields(small_map)) {
      SCOPED_TRACE(f.what);
      // Puts the untouched panels back, so that a field that fails to blank cannot spoil the
      // checks of the ones after it. The new TextFields likewise starts without anything drawn for
      // the previous field.
      platform.canvas = panels;
      TextFields fields(platform.graphics);
      fields.Draw(f.id, f.place, f.blank, f.blank_fg, f.blank_bg);
      // The state each later blanking must return to. Labels and row fields must already equal the
      // bare panel here; a time field keeps a bar of its own colour, so it is held to this picture
      // only.
      const platform::Canvas blanked = platform.canvas;
      if (f.blank_is_panel) {
        EXPECT_TRUE(Same(blanked, panels)) << FirstDifference(blanked, panels);
      }
      // Every text alone, and each after every other (the ink of one under the next).
      for (const std::string& first : f.texts) {
        // Runs over ordered pairs, a text with itself included, so the twelve months alone give
        // 144 rounds. Each round ends blanked, which is where the next begins.
        for (const std::string& second : f.texts) {
          fields.Draw(f.id, f.place, first, f.fg, f.bg);
          fields.Draw(f.id, f.place, second, f.fg, f.bg);
          fields.Draw(f.id, f.place, f.blank, f.blank_fg, f.blank_bg);
          EXPECT_TRUE(Same(platform.canvas, blanked))
              << "\"" << first << "\" then \"" << second << "\": "
              << FirstDifference(platform.canvas, blanked);
        }
      }
    }
  }
}

// Each label's bar is its long text's box, and a text is drawn inside its panel only: the
// ground-track label's parentheses reach above and below its bar, never onto the time bar's
// border.
TEST_F(TrackFieldsTest, LabelsKeepTheirInkInsideTheirPanel) {
  DrawLayout(false);
  const platform::Canvas panels = platform.canvas;
  TextFields fields(platform.graphics);
  // The bar is the nine rows 335 to 343 and the panel ends on the same last row, so ink below the
  // bar has to be cut off while ink above it may stay.
  const FieldPlace place = LabelPlace(platform.graphics, TrackLabel::kGroundTrack, false, colors);
  EXPECT_EQ(place.x1, 179);
  EXPECT_EQ(place.y1, 335);
  EXPECT_EQ(place.y2, 343);
  EXPECT_EQ(place.panel.y2, 343) << "the time bar's border starts at 344";
  fields.Draw(LabelFieldId(TrackLabel::kGroundTrack), place, "G.T. (C) ", colors.data_fg,
              colors.data_bg);
  int above = 0;
  for (int y = 310; y <= 349; ++y) {
    for (int x = 175; x <= 240; ++x) {
      // Only pixels that the label changed count; the border and the rest of the time bar inside
      // the scanned rectangle are skipped.
      if (platform.canvas.Pixel(x, y) == panels.Pixel(x, y)) continue;
      EXPECT_GE(y, 333) << x << "," << y;
      EXPECT_LE(y, 343) << x << "," << y;
      // Counts ink in rows 333 and 334. It must not be zero, which would mean that the text was
      // cut at the bar's edge instead of the panel's.
      above += y < 335 ? 1 : 0;
    }
  }
  EXPECT_GT(above, 0) << "the parentheses reach above the bar";
}

}  // namespace
}  // namespace orb::graphics
