/*
 * Lists the coming passes of the selected satellite in a pop-up and keeps the countdown field
 * current. The pop-up takes slot, observer and time once, when it is built, so its pages all refer
 * to that moment while it waits for keys, and it puts the covered pixels back before it returns.
 * Enter also flips the countdown. The countdown holds a pass list of its own from step to step and
 * builds a new one only when the slot, the observer or the time no longer fits.
 */
#include "graphics/pass_popup.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics_track.h"
#include "track/pass_list.h"
#include "ui/help_topics.h"
#include "ui/keys.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

constexpr int kX1 = kPassPopupX1, kY1 = kPassPopupY1, kX2 = kPassPopupX2, kY2 = kPassPopupY2;
constexpr int kCentreX = (kX1 + kX2) / 2;
constexpr int kTitleBarBottom = kY1 + 14;
constexpr int kNextY = kY1 + 19;      // the first row: the time to the next AOS
constexpr int kHeadingY = kY1 + 31;   // two heading lines
constexpr int kFirstRowY = kY1 + 51;  // the pass rows, 9 pixels apart
constexpr int kRowStep = 9;
// Leaves room for eight rows: they start at y 91, 9 apart, so the hints stand at 167 and 178,
// above the lower edge at 193. A larger page needs these places moved.
constexpr int kHintY = kFirstRowY + 8 * kRowStep + 4;

// A column: its x and whether the text ends there (numbers) or starts there.
struct Column {
  int x;
  bool right;
  // A pointer to member lets the one table place both the heading texts and the pass rows.
  std::string track::PassRowTexts::*field;
};
// DrawPassPopup takes its heading positions from entries 1, 3, 5 and 7, so the order matters: a
// column inserted or moved here needs those indexes changed too.
constexpr Column kColumns[] = {
    {kX1 + 10, false, &track::PassRowTexts::date},
    {kX1 + 48, false, &track::PassRowTexts::aos},
    {kX1 + 114, true, &track::PassRowTexts::aos_azimuth},
    {kX1 + 144, true, &track::PassRowTexts::highest_elevation},
    {kX1 + 154, false, &track::PassRowTexts::highest_time},
    {kX1 + 200, false, &track::PassRowTexts::los},
    {kX1 + 264, true, &track::PassRowTexts::los_azimuth},
    {kX1 + 302, true, &track::PassRowTexts::range},
    {kX1 + 314, false, &track::PassRowTexts::visible},
};

// Sets font, justification and colour together, so a text never depends on what was drawn before
// it.
void SmallText(gfx::Graphics& g, int size, gfx::HorizontalJustify h, int colour) {
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, size);
  g.SetTextJustify(h, gfx::VerticalJustify::kTop);
  g.SetColor(colour);
}

void DrawRow(gfx::Graphics& g, int y, const track::PassRowTexts& texts, int colour) {
  for (const Column& column : kColumns) {
    SmallText(g, 4, column.right ? gfx::HorizontalJustify::kRight : gfx::HorizontalJustify::kLeft,
              colour);
    g.OutTextXY(column.x, y, texts.*column.field);
  }
}

bool UtcOf(const GraphicsTrack& track) { return track.Environment().core.defaults.utc != 0; }

// The track time as a UTC pass day.
double AtDay(GraphicsTrack& track) {
  return track::PassDayOfTrackTime(track.State().track_time, UtcOf(track),
                                   track.Environment().shared.CurrentObserver);
}

// Compares exactly, without tolerance; a changed description alone already makes a different
// observer, and with it a new list for the countdown.
bool SameObserver(const orbit::WorkingObserver& a, const orbit::WorkingObserver& b) {
  return a.description == b.description && a.longitude_rad == b.longitude_rad &&
         a.latitude_rad == b.latitude_rad && a.height_m == b.height_m &&
         a.minimum_elevation_rad == b.minimum_elevation_rad &&
         a.time_zone_days == b.time_zone_days;
}

class Popup {
 public:
  Popup(GraphicsTrack& track, PassCountdown& countdown)
      : track_(track),
        g_(track.Gfx()),
        ui_(track.Environment().core.ui),
        countdown_(countdown),
        slot_(track.State().selected_slot),
        observer_(track.Environment().shared.CurrentObserver),
        at_day_(AtDay(track)) {
    // Without a tracked satellite list_ stays null, which HasPage and Draw both allow for.
    if (track.SlotTracked(slot_)) {
      list_ = std::make_unique<track::PassList>(track.SlotSatellite(slot_), observer_,
                                                track.SlotModel(slot_), at_day_);
      // Asks for one row more than a page, enough to tell whether a second page exists.
      list_->Ensure(track::kPassRowsPerPage + 1);
    }
  }

  void Run() {
    // The pixels must be saved before the first Draw, as they are all that can bring the covered
    // map back.
    std::vector<std::uint8_t> under(g_.ImageSize(kX1, kY1, kX2, kY2));
    g_.GetImage(kX1, kY1, kX2, kY2, under.data());
    ui::CommandCode key = ui::cmd::kNone;
    Draw();
    do {
      key = ui::cmd::kNone;
      ui::ReadCommandKey(ui_, key);
      if (key == ui::cmd::kPgDn && HasPage(page_ + 1)) {
        ++page_;
        Draw();
      } else if (key == ui::cmd::kPgUp && page_ > 0) {
        --page_;
        Draw();
      } else if (key == ui::cmd::kF1) {
        // The whole pop-up is drawn again after the help, on the same page as before.
        track_.Help(help::kTopicPassList);
        Draw();
      }
    } while (key != ui::cmd::kEnter && !ui_.AbortRequested);
    g_.PutImage(kX1, kY1, under.data(), gfx::PutMode::kCopy);
    // An abort closes the pop-up without touching the countdown, even if Enter came with it. The
    // flag is cleared so that the request ends the pop-up alone and does not reach the code that
    // opened it.
    if (ui_.AbortRequested) {
      ui_.AbortRequested = false;
    } else {
      countdown_.Toggle();
    }
  }

 private:
  // Page n, counted from 0, exists when there is at least one row past the n pages before it. The
  // list is first extended to the end of page n and one row more, so paging forward computes
  // passes only as they are needed. Without a list there is just page 0, which carries the
  // message.
  bool HasPage(std::size_t n) {
    if (!list_) return n == 0;
    list_->Ensure((n + 1) * track::kPassRowsPerPage + 1);
    return list_->Rows().size() > n * track::kPassRowsPerPage;
  }

  void Draw() {
    PassPopupPage page;
    const std::string name =
        track_.SlotTracked(slot_) ? track_.SlotSatellite(slot_).name : std::string();
    page.title = "NEXT PASSES " + (name.empty() ? std::string() : "OF " + name + " ") +
                 (UtcOf(track_) ? "(UTC)" : "(LOCAL)");
    page.first_row = list_ ? track::NextPassText(*list_, at_day_) + " OVER " +
                                 observer_.description
                           : "NO SATELLITE IN THE SELECTED SLOT";
    page.metric = track_.Environment().core.defaults.metric != 0;
    if (list_) {
      // Pass times are kept in UTC days; local display adds the observer's time zone, also in
      // days.
      const double shift = UtcOf(track_) ? 0.0 : observer_.time_zone_days.ToDouble();
      const double distance = ui_.factors.distance_display.ToDouble();
      const std::vector<track::PassListRow>& rows = list_->Rows();
      for (std::size_t i = 0; i < track::kPassRowsPerPage; ++i) {
        // On the second page page_ is 1, so the first row shown is the one numbered
        // kPassRowsPerPage. The last page may be shorter, hence the check against the list's end.
        const std::size_t n = page_ * track::kPassRowsPerPage + i;
        if (n >= rows.size()) break;
        page.rows.push_back(track::PassRowFields(rows[n], shift, distance));
      }
    }
    page.paging = "PAGE " + std::to_string(page_ + 1);
    if (page_ > 0) page.paging += "   PGUP";
    // PGDN is offered under the same test that Run applies to the key, so the hint and the key
    // agree.
    if (HasPage(page_ + 1)) page.paging += "   PGDN";
    page.paging += "   F1 HELP";
    page.closing = std::string(countdown_.On() ? "ENTER: COUNTDOWN OFF" : "ENTER: COUNTDOWN ON") +
                   "   PRESS ESC TO EXIT";
    DrawPassPopup(g_, ui_.colors, page);
  }

  GraphicsTrack& track_;
  gfx::Graphics& g_;
  ui::Ui& ui_;
  PassCountdown& countdown_;
  int slot_;
  // A copy, unlike the references above, so the list and the texts keep to one observer while the
  // pop-up is open.
  orbit::WorkingObserver observer_;
  double at_day_;
  std::unique_ptr<track::PassList> list_;
  std::size_t page_ = 0;
};

}  // namespace

void DrawPassPopup(gfx::Graphics& g, const ui::ColorSet& c, const PassPopupPage& page) {
  // The filled box comes first and wipes the previous page, so a shorter page leaves no old rows
  // behind.
  DrawPanelBox(g, 1, gfx::kSolidFill, c.normal_fg, c.normal_bg, kX1, kY1, kX2 - kX1, kY2 - kY1);
  g.SetFillStyle(gfx::kSolidFill, c.title_bg);
  g.Bar(kX1, kY1, kX2, kTitleBarBottom);
  SmallText(g, 5, gfx::HorizontalJustify::kCentre, c.title_fg);
  g.OutTextXY(kCentreX, kY1 + 2, page.title);
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kThick);
  g.Line(kX1, kTitleBarBottom + 1, kX2, kTitleBarBottom + 1);
  // Back to the normal thickness, so that later lines do not come out thick.
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kNormal);

  // The first row, the time to the next AOS, in the colours of a list's choice.
  g.SetFillStyle(gfx::kSolidFill, c.data_bg);
  g.Bar(kX1 + 8, kNextY - 1, kX2 - 8, kNextY + 8);
  SmallText(g, 4, gfx::HorizontalJustify::kCentre, c.data_fg);
  g.OutTextXY(kCentreX, kNextY, page.first_row);

  // Over the columns: AOS over its time, HIGHEST from its elevation on, LOS over its time,
  // RANGE ending where the range ends.
  SmallText(g, 4, gfx::HorizontalJustify::kLeft, c.normal_fg);
  g.OutTextXY(kColumns[1].x, kHeadingY, "AOS");
  // The elevation column is right-justified and ends at x 181, so its heading starts 20 pixels to
  // the left, at 161.
  g.OutTextXY(kColumns[3].x - 20, kHeadingY, "HIGHEST");
  g.OutTextXY(kColumns[5].x, kHeadingY, "LOS");
  SmallText(g, 4, gfx::HorizontalJustify::kRight, c.normal_fg);
  g.OutTextXY(kColumns[7].x, kHeadingY, "RANGE");
  DrawRow(g, kHeadingY + kRowStep, track::PassHeadingFields(page.metric, 1), c.normal_fg);

  // Rows beyond one page are ignored, as they would run into the hint lines.
  for (std::size_t i = 0; i < page.rows.size() && i < track::kPassRowsPerPage; ++i) {
    DrawRow(g, kFirstRowY + static_cast<int>(i) * kRowStep, page.rows[i], c.highlight_fg);
  }
  SmallText(g, 4, gfx::HorizontalJustify::kCentre, c.normal_fg);
  g.OutTextXY(kCentreX, kHintY, page.paging);
  g.OutTextXY(kCentreX, kHintY + 11, page.closing);
}

// The list returned belongs to the countdown and holds only until the next call, which may replace
// it.
track::PassList* PassCountdown::ListFor(GraphicsTrack& track, double at_day) {
  const int slot = track.State().selected_slot;
  if (!track.SlotTracked(slot)) {
    list_.reset();
    return nullptr;
  }
  const orbit::WorkingObserver& observer = track.Environment().shared.CurrentObserver;
  // A list serves while its time runs forward from its start, up to half its longest span on.
  const bool serves = list_ && slot == slot_ && SameObserver(observer, observer_) &&
                      at_day >= list_->StartDay() &&
                      at_day <= list_->StartDay() + 0.5 * track::kPassListMaxDays;
  if (!serves) {
    // Time running backwards starts the new list a day earlier, so the next steps back find
    // it serving still.
    const bool backwards = list_ && slot == slot_ && at_day < list_->StartDay();
    list_ = std::make_unique<track::PassList>(track.SlotSatellite(slot), observer,
                                              track.SlotModel(slot),
                                              backwards ? at_day - 1.0 : at_day);
    slot_ = slot;
    observer_ = observer;
  }
  return list_.get();
}

FieldPlace CountdownPlace(const ui::ColorSet& colors) {
  // The text starts at x 290, two pixels inside the bar, and shares the bar's top.
  return {kCountdownX1,
          kCountdownY1,
          kCountdownX2,
          kCountdownY2,
          kCountdownX1 + 2,
          kCountdownY1,
          {gfx::Font::kSmall, gfx::Direction::kHorizontal, 4, gfx::HorizontalJustify::kLeft,
           gfx::VerticalJustify::kTop},
          {7, 312, 501, 320, colors.title_bg}};  // the strip inside its thin border
}

void PassCountdown::Draw(GraphicsTrack& track, TextFields& fields) {
  // drawn_ gives a countdown just switched off one more call: the empty text clears the field,
  // drawn_ becomes false, and later calls return here at once.
  if (!on_ && !drawn_) return;
  const ui::ColorSet& c = track.Environment().core.ui.colors;
  const FieldPlace place = CountdownPlace(c);
  std::string text;
  if (on_) {
    const double at_day = AtDay(track);
    // If the slot holds no satellite the text stays empty, and the field is still drawn so that an
    // old countdown disappears.
    if (track::PassList* list = ListFor(track, at_day)) text = track::CountdownText(*list, at_day);
  }
  fields.Draw(kCountdownFieldId, place, text, c.title_fg, c.title_bg);
  drawn_ = on_;
}

void PassListPopup(GraphicsTrack& track, PassCountdown& countdown, TextFields& fields) {
  // Noted before the pop-up runs, because Enter flips the state inside Run. Drawing only on a
  // change makes the switch visible at once, without waiting for the next step. The strip at y 312
  // lies below the pop-up, so restoring the map does not touch it.
  const bool was_on = countdown.On();
  Popup popup(track, countdown);
  popup.Run();
  if (countdown.On() != was_on) countdown.Draw(track, fields);
}

}  // namespace orb::graphics
