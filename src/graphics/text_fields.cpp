/*
 * Remembers what each field last showed, so that Draw can skip a field whose text and colours are
 * unchanged. Otherwise it removes old ink outside the bar, paints the new bar and writes the text
 * through Write, which clips to the panel. Write uses the style and colour in force, so Draw sets
 * them first.
 */
#include "graphics/text_fields.h"

namespace orb::graphics {

namespace gfx = platform::gfx;

void TextFields::ForgetAll() {
  for (Shown& shown : shown_) shown.valid = false;
}

gfx::TextInk TextFields::Write(const FieldPlace& place, const std::string& text) {
  // Clipped to the panel's inside (the track draws with the whole screen as its viewport).
  const gfx::Viewport whole = screen_.GetViewport();
  const PanelInside& p = place.panel;
  screen_.SetViewport(p.x1, p.y1, p.x2, p.y2, true);
  screen_.OutTextXY(place.x - p.x1, place.y - p.y1, text);
  screen_.SetViewport(whole.x1, whole.y1, whole.x2, whole.y2, whole.clip);
  gfx::TextInk ink = screen_.LastTextInk();
  // The ink comes back relative to the panel's viewport; adding its corner gives screen
  // coordinates, which Draw compares with the bar.
  if (!ink.empty) ink = {ink.x1 + p.x1, ink.y1 + p.y1, ink.x2 + p.x1, ink.y2 + p.y1, false};
  return ink;
}

void TextFields::Draw(int id, const FieldPlace& place, const std::string& text, int fg, int bg) {
  Shown& shown = shown_[static_cast<std::size_t>(id)];
  // Cleared even when nothing is redrawn, since this text came without a key; DrawKeyed sets it
  // again afterwards.
  shown.keyed = false;
  if (shown.valid && shown.fg == fg && shown.bg == bg && shown.text == text) return;
  if (shown.valid && shown.beyond_bar) {
    // The old text's ink beyond its bar goes back to the panel's colour.
    const gfx::TextSettings& s = shown.place.settings;
    // The old settings are needed to hit exactly the same pixels.
    screen_.SetTextStyle(s.font, s.direction, s.size);
    screen_.SetTextJustify(s.horizontal, s.vertical);
    screen_.SetColor(shown.place.panel.colour);
    Write(shown.place, shown.text);
  }
  shown.valid = true;
  shown.fg = fg;
  shown.bg = bg;
  shown.text = text;
  shown.place = place;
  shown.beyond_bar = false;
  screen_.SetFillStyle(gfx::kSolidFill, bg);
  screen_.Bar(place.x1, place.y1, place.x2, place.y2);
  if (text.empty()) return;
  const gfx::TextSettings& s = place.settings;
  screen_.SetTextStyle(s.font, s.direction, s.size);
  screen_.SetTextJustify(s.horizontal, s.vertical);
  screen_.SetColor(fg);
  const gfx::TextInk ink = Write(place, text);
  shown.beyond_bar = !ink.Within(place.x1, place.y1, place.x2, place.y2);
}

}  // namespace orb::graphics
