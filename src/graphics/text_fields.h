// The live text fields of the graphics track (data rows, time bar): each a bar with a text in
// it, drawn again only when its text or colours change (the same bar and text would set the
// same pixels).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/graphics.h"

namespace orb::graphics {

// A field: its bar, the text settings and the point its text is drawn at.
struct FieldPlace {
  int x1, y1, x2, y2;  // the bar, both corners included
  int x, y;            // where the text is drawn, as the settings justify it
  platform::gfx::TextSettings settings;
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
  };

  platform::gfx::Graphics& screen_;
  std::array<Shown, kFields> shown_{};
};

}  // namespace orb::graphics
