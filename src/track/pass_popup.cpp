/*
 * Shows a satellite's coming passes in a window and handles its keys until it is closed.
 * ShowPassList builds a PassListWindow, whose Run prepares the window, has the PassList search for
 * the first page, draws the fixed lines once and then redraws the page after each key. Paging
 * forward goes through HasPage, which makes the list search further when needed, so the wait for a
 * long search is spread over the pages.
 */
#include "track/pass_popup.h"

#include <algorithm>
#include <string>

#include "core/core.h"
#include "track/pass_list.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::track {
namespace {

// The window (borders included) and its text area's width; the rows of the text area.
constexpr int kLeft = 5, kTop = 5, kRight = 77, kBottom = 21;
// The columns between the two borders: 77 - 5 - 1 = 71.
constexpr int kColumns = kRight - kLeft - 1;
constexpr int kTitleRow = 1, kNextRow = 2, kHeadingRow = 4, kFirstPassRow = 6, kHintRow = 15;

// The window pair is defined the first time it opens, in the colours then in force; later
// openings take the colours in force then.
void PrepareWindow(ui::Ui& ui) {
  const ui::ColorSet& c = ui.colors;
  const int n = ui::window::kPassList;
  if (!ui.windows.table[static_cast<std::size_t>(n)]) {
    ui::DefineWindowPair(ui, {.number = n, .left = kLeft, .top = kTop, .right = kRight,
                              .bottom = kBottom, .fill_attr = c.Normal(),
                              .frame = ui::kDoubleFrame, .frame_attr = c.Title(),
                              .top_title = " NEXT PASSES ", .top_title_attr = c.Title(),
                              .top_align = ui::TitleAlign::kCentre,
                              .bottom_title_attr = c.Title(),
                              .bottom_align = ui::TitleAlign::kCentre,
                              .style = ui::kClearOnOpen | ui::kSaveUnder | ui::kBordered});
    return;
  }
  ui::WindowRecord& window = *ui.windows.table[static_cast<std::size_t>(n)];
  window.fill_attr = c.Normal();
  window.frame_attr = window.top_title_attr = window.bottom_title_attr = c.Title();
  // The pair takes two table entries, the shadow just before the window, so both need the new
  // colours.
  ui::WindowRecord& shadow = *ui.windows.table[static_cast<std::size_t>(n - 1)];
  shadow.fill_attr = shadow.frame_attr = c.Shadow();
}

class PassListWindow {
 public:
  // list_ is built from at_day_, and at_day_ from utc_, so these members must stay declared in
  // that order. The satellite and observer are held by reference and must outlive the window; the
  // list keeps its own copies.
  PassListWindow(core::Core& core, const orbit::WorkingSatellite& satellite,
                 const orbit::WorkingObserver& observer,
                 const observation::SatelliteModel& model, const orbit::TimeRecord& track_time)
      : core_(core),
        ui_(core.ui),
        satellite_(satellite),
        observer_(observer),
        utc_(core.defaults.utc != 0),
        at_day_(PassDayOfTrackTime(track_time, utc_, observer)),
        list_(satellite, observer, model, at_day_) {}

  void Run() {
    PrepareWindow(ui_);
    ui::WindowScope window(ui_, ui::window::kPassList);
    // One row beyond the page shows whether a second page exists.
    list_.Ensure(kPassRowsPerPage + 1);
    DrawFixed();
    for (;;) {
      DrawPage();
      ui::CommandCode key = ui::cmd::kNone;
      ui::ReadCommandKey(ui_, key);
      if (ui_.AbortRequested || key == ui::cmd::kEnter) break;
      if (key == ui::cmd::kPgDn && HasPage(page_ + 1)) ++page_;
      if (key == ui::cmd::kPgUp && page_ > 0) --page_;
      if (key == ui::cmd::kF1) core::ShowHelp(core_, help::kTopicPassList);
    }
    // Without this the abort that closed the list would still be set for the caller.
    ui_.AbortRequested = false;
  }

 private:
  // Whether page n (from 0) has a row, searching on for it.
  bool HasPage(std::size_t n) {
    // For page 1 this asks for 17 rows: the eight before, the page's own eight and one beyond.
    // Nine are enough for a yes, as the last page may be short.
    list_.Ensure((n + 1) * kPassRowsPerPage + 1);
    return list_.Rows().size() > n * kPassRowsPerPage;
  }

  void Line(int row, std::uint8_t attr, const std::string& text, bool centred) {
    platform::TextScreen& screen = ui_.screen;
    screen.SetTextAttr(attr);
    screen.GotoXY(1, row);
    // The last column stays unwritten: a character there would move the cursor beyond the
    // window.
    ui::WriteSpaces(ui_, kColumns - 1);
    // Back to the start of the blanks just written, so a short text leaves nothing of a longer one
    // behind it.
    screen.GotoXY(1, row);
    const std::string shown = centred ? ui::CentreText(text, kColumns - 1) : text;
    screen.Write(shown.substr(0, static_cast<std::size_t>(kColumns - 1)));
  }

  void DrawFixed() {
    const ui::ColorSet& c = ui_.colors;
    Line(kTitleRow, c.Title(),
         satellite_.name + " OVER " + observer_.description + (utc_ ? " (UTC)" : " (LOCAL)"),
         true);
    // Drawn once: the text counts from at_day_, which stays fixed while the window is open.
    Line(kNextRow, c.DataEntry(), NextPassText(list_, at_day_), true);
    const bool metric = core_.defaults.metric != 0;
    Line(kHeadingRow, c.Normal(), PassRowText(PassHeadingFields(metric, 0)), false);
    Line(kHeadingRow + 1, c.Normal(), PassRowText(PassHeadingFields(metric, 1)), false);
  }

  void DrawPage() {
    const ui::ColorSet& c = ui_.colors;
    const double shift = utc_ ? 0.0 : observer_.time_zone_days.ToDouble();
    const double distance = ui_.factors.distance_display.ToDouble();
    const std::vector<PassListRow>& rows = list_.Rows();
    for (std::size_t i = 0; i < kPassRowsPerPage; ++i) {
      const std::size_t n = page_ * kPassRowsPerPage + i;
      const int row = kFirstPassRow + static_cast<int>(i);
      // Rows past the end are written empty to wipe what another page left there. On page 1, line
      // i shows entry 8 + i.
      Line(row, c.Highlight(),
           n < rows.size() ? PassRowText(PassRowFields(rows[n], shift, distance)) : "", false);
    }
    std::string hint = "PAGE " + std::to_string(page_ + 1) + "   ";
    if (page_ > 0) hint += "PGUP ";
    // Asked after the rows are drawn, since the search it may start clears and refills the vector
    // that rows refers to.
    if (HasPage(page_ + 1)) hint += "PGDN ";
    Line(kHintRow, c.Highlight(), hint + "  F1 HELP   ESC CLOSE", true);
  }

  core::Core& core_;
  ui::Ui& ui_;
  const orbit::WorkingSatellite& satellite_;
  const orbit::WorkingObserver& observer_;
  bool utc_;
  double at_day_;
  PassList list_;
  std::size_t page_ = 0;
};

}  // namespace

void ShowPassList(core::Core& core, const orbit::WorkingSatellite& satellite,
                  const orbit::WorkingObserver& observer,
                  const observation::SatelliteModel& model, const orbit::TimeRecord& track_time) {
  PassListWindow window(core, satellite, observer, model, track_time);
  window.Run();
}

}  // namespace orb::track
