/*
 * Changes the map, globe view or observer of a running graphics track, either from the selected
 * satellite's ground point or from a pop-up list. The automatic calls and the map and globe lists
 * first set the wanted number in the track's state, then ask the track to load that picture, and
 * show it only if the load succeeds. The lists share RunPopup, which draws over the picture, runs
 * the key loop and puts the covered pixels back before the caller acts on the choice. A new
 * observer also means new markers and a new station record.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics_track.h"
#include "graphics/view_selection.h"
#include "orbit/constants.h"
#include "orbit/propagation.h"
#include "ui/help_topics.h"
#include "ui/keys.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

// The next (or previous) number with a name, going round the table; at most one full turn.
template <typename Table>
int StepNamed(const Table& table, int n, bool forward) {
  const int count = static_cast<int>(table.size());
  for (int moves = 0; moves < count; ++moves) {
    // Going back adds count - 1 instead of subtracting 1, so 0 in a table of 8 becomes 7 and not
    // -1. If no other entry has a name, the last move returns to the starting number.
    n = forward ? (n + 1) % count : (n + count - 1) % count;
    if (!table[static_cast<std::size_t>(n)].name.empty()) break;
  }
  return n;
}

// A pop-up list's frame: what lies under it, its look, and its choice bar.
struct PopupLayout {
  // RunPopup centres its texts on x = 200 and uses fixed heights from 67 to 124, so a rectangle
  // has to be centred there and enclose them: 75..325 and 25..375 both have their middle at 200.
  int x1, y1, x2, y2;  // the rectangle
  int bar_x1, bar_x2;  // the choice bar (y 95..107)
  const char* title;
  const char* hint;
  int help_topic;
};

constexpr PopupLayout kMapPopup{75,
                                65,
                                325,
                                135,
                                150,
                                250,
                                "SELECT MAP",
                                "USE ARROW KEYS TO SELECT MAP",
                                help::kTopicSelectMap};
constexpr PopupLayout kGlobePopup{75,
                                  65,
                                  325,
                                  135,
                                  150,
                                  250,
                                  "SELECT GLOBE",
                                  "USE ARROW KEYS TO SELECT GLOBE",
                                  help::kTopicSelectGlobe};
constexpr PopupLayout kObserverPopup{25,
                                     65,
                                     375,
                                     135,
                                     50,
                                     350,
                                     "SELECT OBSERVER",
                                     "USE ARROW KEYS TO SELECT OBSERVER",
                                     help::kTopicSelectObserver};

// Runs a pop-up list over the screen and restores what lay under it. name gives the text of
// the current choice, step moves it (Up: forward false). True when Enter chose it; ESC clears
// AbortRequested and gives false.
template <typename NameOf, typename StepChoice>
bool RunPopup(GraphicsTrack& track, const PopupLayout& p, NameOf name, StepChoice step) {
  gfx::Graphics& g = track.Gfx();
  ui::Ui& ui = track.Environment().core.ui;
  const ui::ColorSet& c = ui.colors;
  // The pixels must be saved before the first drawing call below, since the panel overwrites them.
  std::vector<std::uint8_t> under(g.ImageSize(p.x1, p.y1, p.x2, p.y2));
  g.GetImage(p.x1, p.y1, p.x2, p.y2, under.data());

  DrawPanelBox(g, 1, gfx::kSolidFill, c.normal_fg, c.normal_bg, p.x1, p.y1, p.x2 - p.x1,
               p.y2 - p.y1);
  g.SetFillStyle(gfx::kSolidFill, c.title_bg);
  g.Bar(p.x1, p.y1, p.x2, 79);
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 5);
  g.SetTextJustify(gfx::HorizontalJustify::kCentre, gfx::VerticalJustify::kTop);
  g.SetColor(c.title_fg);
  g.OutTextXY(200, 67, p.title);
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kThick);
  g.Line(p.x1, 80, p.x2, 80);
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kNormal);
  g.OutTextXY(200, 113, p.hint);
  g.OutTextXY(200, 124, "PRESS ESC TO EXIT");

  ui::CommandCode key = ui::cmd::kNone;
  do {
    // Set on each turn because the frame above leaves the title colours behind, and so that the
    // redraw does not depend on the drawing settings in force after Help.
    g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 5);
    g.SetTextJustify(gfx::HorizontalJustify::kCentre, gfx::VerticalJustify::kTop);
    g.SetColor(c.data_fg);
    g.SetFillStyle(gfx::kSolidFill, c.data_bg);
    // Wipes the previous name, or a shorter one drawn over it would leave its ends standing.
    g.Bar(p.bar_x1, 95, p.bar_x2, 107);
    g.OutTextXY(200, 95, name());
    // Cleared before the read so that the last turn's key cannot act again if no new command is
    // delivered.
    key = ui::cmd::kNone;
    ui::ReadCommandKey(ui, key);
    if (key == ui::cmd::kUp || key == ui::cmd::kDown) step(key == ui::cmd::kDown);
    if (key == ui::cmd::kF1) track.Help(p.help_topic);
  } while (key != ui::cmd::kEnter && !ui.AbortRequested);

  // Comes before the ESC test, so the screen is restored whichever way the list ends.
  g.PutImage(p.x1, p.y1, under.data(), gfx::PutMode::kCopy);
  if (ui.AbortRequested) {
    // ESC ends just the list; left set, the flag would also reach the code that opened it.
    ui.AbortRequested = false;
    return false;
  }
  return true;
}

}  // namespace

void AutoSelectMap(GraphicsTrack& track, const orbit::GroundPoint& point) {
  GraphicsTrackState& state = track.State();
  const AutoChoice choice =
      AutoMapChoice(track.Environment().graphics.SmallMapTable, track.Environment().pictures.View(),
                    state.shown_map, point);
  // Stored even when nothing is loaded, so wanted_map can differ from shown_map: with map 3 kept
  // because the point is still inside it, the best choice may already be 5.
  state.wanted_map = choice.wanted;
  if (!choice.load) return;
  if (track.LoadWantedMap()) track.ShowMapWithStation();
}

void AutoSelectGlobe(GraphicsTrack& track, const orbit::GroundPoint& point) {
  GraphicsTrackState& state = track.State();
  const GraphicsState& graphics = track.Environment().graphics;
  // The choice must be made from the set in use, as the two tables hold their own names and
  // central longitudes.
  const GlobeTable& set = state.fglobe_set ? graphics.GlobeTableF : graphics.GlobeTableC;
  const AutoChoice choice =
      AutoGlobeChoice(set, track.Environment().pictures.View(), state.shown_globe, point);
  state.wanted_globe = choice.wanted;
  if (!choice.load) return;
  if (track.LoadWantedGlobe()) track.ShowGlobeWithStation();
}

void SelectMapPopup(GraphicsTrack& track) {
  GraphicsTrackState& state = track.State();
  const MapTable& maps = track.Environment().graphics.SmallMapTable;
  // The number is used as a table index as soon as the list draws its first name, so a value
  // outside the table is set to 0 beforehand.
  if (state.wanted_map < 0 || state.wanted_map >= kMapCount) state.wanted_map = 0;
  // The list steps wanted_map itself, so after Enter LoadWantedMap needs no further assignment.
  const bool chosen = RunPopup(
      track, kMapPopup, [&] { return maps[static_cast<std::size_t>(state.wanted_map)].name; },
      [&](bool forward) { state.wanted_map = StepNamed(maps, state.wanted_map, forward); });
  if (!chosen) return;
  if (track.LoadWantedMap()) track.ShowMapWithStation();
}

void SelectGlobePopup(GraphicsTrack& track) {
  GraphicsTrackState& state = track.State();
  // The names come from the CGLOBE set, also while the FGLOBE set is in use.
  const GlobeTable& globes = track.Environment().graphics.GlobeTableC;
  if (state.wanted_globe < 0 || state.wanted_globe >= kGlobeCount) state.wanted_globe = 0;
  const bool chosen = RunPopup(
      track, kGlobePopup, [&] { return globes[static_cast<std::size_t>(state.wanted_globe)].name; },
      [&](bool forward) { state.wanted_globe = StepNamed(globes, state.wanted_globe, forward); });
  if (!chosen) return;
  if (track.LoadWantedGlobe()) track.ShowGlobeWithStation();
}

void SelectObserverPopup(GraphicsTrack& track) {
  const TrackEnvironment& env = track.Environment();
  const core::ObserverTable& observers = env.core.observers;
  if (observers.empty()) return;
  const int count = static_cast<int>(observers.size());
  // The list opens on the first observer, whichever one is in use.
  int index = 1;
  const bool chosen = RunPopup(
      track, kObserverPopup,
      [&] { return observers[static_cast<std::size_t>(index - 1)].description; },
      [&](bool forward) {
        // Wraps at both ends: with three observers, forward from 3 gives 1 and back from 1 gives
        // 3.
        index = forward ? (index >= count ? 1 : index + 1) : (index <= 1 ? count : index - 1);
      });
  if (!chosen) return;
  env.shared.CurrentObserver = track::WorkingCopy(observers[static_cast<std::size_t>(index - 1)]);
  // Has to follow the assignment above, since it is passed the new CurrentObserver.
  track::ChangeStoredObserver(env.shared.Gps, env.shared.CurrentObserver);
  track.ResetMarkers(true);
  const double lat = track.ObserverLatitudeDeg();
  const double lon = track.ObserverLongitudeDeg();
  const bool picture = env.pictures.Held() != PictureKind::kNone;  // else nothing to draw
  switch (track.State().Display()) {
    case TrackDisplay::kGlobe:
      if (picture) env.pictures.ShowGlobe(lat, lon);
      break;
    case TrackDisplay::kLargeMap:
      if (picture) env.pictures.ShowLargeMap(lat, lon);
      break;
    case TrackDisplay::kSmallMap:
      // The station panel belongs to the small map display alone and is drawn even when no picture
      // is held.
      DrawStationPanel(track.Pieces(),
                       track::ShownObserver(env.shared.Gps, env.shared.CurrentObserver, true));
      if (picture) env.pictures.ShowSmallMap(lat, lon);
      break;
  }
  track.ComputeStationRecord();
  // Makes the next step predict without drawing or printing, as at the start of a track.
  track.State().first_step = true;
}

}  // namespace orb::graphics
