/*
 * Paints one field per id and remembers its text and colours, so a repeated Draw with the same
 * values returns before touching the screen, until the field is forgotten.
 */
#include "graphics/text_fields.h"

namespace orb::graphics {

namespace gfx = platform::gfx;

void TextFields::ForgetAll() {
  for (Shown& shown : shown_) shown.valid = false;
}

void TextFields::Draw(int id, const FieldPlace& place, const std::string& text, int fg, int bg) {
  Shown& shown = shown_[static_cast<std::size_t>(id)];
  // Cleared even when nothing is painted, since this text came without a key; DrawKeyed sets the
  // flag again after its call here.
  shown.keyed = false;
  if (shown.valid && shown.fg == fg && shown.bg == bg && shown.text == text) return;
  shown.valid = true;
  shown.fg = fg;
  shown.bg = bg;
  shown.text = text;
  screen_.SetFillStyle(gfx::kSolidFill, bg);
  screen_.Bar(place.x1, place.y1, place.x2, place.y2);
  if (text.empty()) return;
  const gfx::TextSettings& s = place.settings;
  screen_.SetTextStyle(s.font, s.direction, s.size);
  screen_.SetTextJustify(s.horizontal, s.vertical);
  screen_.SetColor(fg);
  screen_.OutTextXY(place.x, place.y, text);
}

}  // namespace orb::graphics
