// The live text fields of the graphics track (data rows, time bar, status labels): each a bar
// with a text in it, drawn again only when its text or colours change (the same bar and text
// would set the same pixels).
//
// A stroked text may set pixels beyond its bar: the Small font's parentheses reach two rows
// above a label's bar and one below it. Such ink is taken off again when the field changes (the
// old text drawn once more in the colour of the panel around the bar), and no text ever draws
// beyond the inside of its panel, so a field written and then blanked leaves its panel as it
// was.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/graphics.h"

namespace orb::graphics {

// The inside of the panel a field lies in (corners included, inside the panel's border) and
// the colour it is filled with there.
struct PanelInside {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 349;
  int colour = 0;
};

// A field: its bar, the text settings and the point its text is drawn at, in its panel.
struct FieldPlace {
  int x1, y1, x2, y2;  // the bar, both corners included
  int x, y;            // where the text is drawn, as the settings justify it
  platform::gfx::TextSettings settings;
  PanelInside panel;
};

class TextFields {
 public:
  static constexpr int kFields = 128;  // field ids 0..127

  explicit TextFields(platform::gfx::Graphics& screen) : screen_(screen) {}

  // Shows text in fg on the bar in bg (an empty text: the bar alone).
  void Draw(int id, const FieldPlace& place, const std::string& text, int fg, int bg);
  // The same for a text that key stands for (equal keys, equal texts): make() builds the text
  // only when the key differs from the one shown.
  template <typename MakeText>
  void DrawKeyed(int id, const FieldPlace& place, std::int64_t key, MakeText make, int fg, int bg) {
    Shown& shown = shown_[static_cast<std::size_t>(id)];
    if (shown.valid && shown.keyed && shown.key == key && shown.fg == fg && shown.bg == bg) {
      return;
    }
    Draw(id, place, make(), fg, bg);
    shown.keyed = true;
    shown.key = key;
  }
  // The field's pixels were drawn over: draw it whole next time.
  void Forget(int id) { shown_[static_cast<std::size_t>(id)].valid = false; }
  void ForgetAll();

 private:
  struct Shown {
    bool valid = false;
    int fg = 0, bg = 0;
    std::string text;
    bool keyed = false;  // key stands for text
    std::int64_t key = 0;
    bool beyond_bar = false;  // the text's ink reaches beyond its bar
    FieldPlace place{};       // where it was drawn
  };

  // Writes text at the place in the current colour, kept inside the panel; where its ink lies
  // (screen coordinates, beyond the panel too).
  platform::gfx::TextInk Write(const FieldPlace& place, const std::string& text);

  platform::gfx::Graphics& screen_;
  std::array<Shown, kFields> shown_{};
};

}  // namespace orb::graphics
