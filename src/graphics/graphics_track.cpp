/*
 * Runs the tracking screen: it prepares the slots, then repeats a step that observes the
 * satellites at the track time, draws them and moves the time on. Keys are read while the time
 * moves on, so display, mode and selection change between two drawings. The display flags in
 * state_ choose the layout, and a picture that cannot be loaded changes those flags before the
 * layout is drawn. Markers and footprints are drawn by exclusive-or, so code that paints the
 * picture anew must also forget them, or the next erasure would draw them instead. AbortRequested
 * ends the loop.
 */
#include "graphics/graphics_track.h"

#include <cmath>
#include <utility>

#include "core/core.h"
#include "core/files.h"
#include "graphics/track_fields.h"
#include "graphics/view_selection.h"
#include "orbit/constants.h"
#include "orbit/time_record.h"
#include "track/pass_popup.h"
#include "track/print.h"
#include "track/track_notice.h"
#include "ui/attention.h"
#include "ui/clock_time.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;
namespace cmd = ui::cmd;

// Function key codes run on from F1, so the offset is the key's number less one: F7 is F1 + 6.
constexpr ui::CommandCode kAltF7 = cmd::kAltF1 + 6;
constexpr ui::CommandCode kCtrlF7 = cmd::kCtrlF1 + 6;
constexpr ui::CommandCode kF5 = cmd::kF1 + 4, kF6 = cmd::kF1 + 5, kF7 = cmd::kF1 + 6,
                          kF8 = cmd::kF1 + 7, kF9 = cmd::kF1 + 8;

// Where the link status goes: the time bar's bottom row right of the PAUSING label.
constexpr int kLinkStatusX = 372;
// The bar runs from x = 372 to 466.
constexpr int kLinkStatusWidth = 94;
// Where the small-map layout says why a picture could not be shown: the same row from its left.
constexpr int kLoadReasonX = 9;

// Sets font and justification only; the caller sets the colour.
void SmallText(gfx::Graphics& g, int size) {
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, size);
  g.SetTextJustify(gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
}

}  // namespace

GraphicsTrack::GraphicsTrack(const TrackEnvironment& environment)
    : env_(environment), gfx_(environment.core.platform.graphics) {}

PieceContext GraphicsTrack::Pieces() const {
  return {gfx_, env_.core.ui.colors, env_.core.defaults};
}

orbit::TimeBase GraphicsTrack::Base() const {
  return env_.core.defaults.utc != 0 ? orbit::TimeBase::kUtc : orbit::TimeBase::kLocal;
}

// The observer record keeps radians, while the picture drawing takes degrees.
double GraphicsTrack::ObserverLatitudeDeg() const {
  return observation::Degrees(env_.shared.CurrentObserver.latitude_rad.ToDouble());
}

double GraphicsTrack::ObserverLongitudeDeg() const {
  return observation::Degrees(env_.shared.CurrentObserver.longitude_rad.ToDouble());
}

// Each track keeps its own station, so this has to run again whenever the observer moves. Free
// slots are computed too.
void GraphicsTrack::ComputeStationRecord() {
  for (observation::ObservationTrack& track : tracks_) {
    orbit::ComputeStation(env_.shared.CurrentObserver, track.station);
  }
}

void GraphicsTrack::ReadClock(orbit::TimeRecord& time) {
  ui::ReadClockTime(env_.core.ui, env_.core.defaults.utc != 0, time);
}

// Refuses to start without objects, observers and at least one small map, as the small map is the
// display the others fall back to.
void GraphicsTrack::Run() {
  core::Core& core = env_.core;
  ui::Ui& ui = core.ui;
  // What another program (orbtool) wrote since the catalogues were read is tracked too.
  core::RefreshFiles(core, core::kObjectFile | core::kObserverFile | core::kSettingsFile);
  if (core.objects.empty() || core.observers.empty() || !AnySmallMap(env_.graphics)) {
    std::vector<std::string> lines = {"SORRY...CANNOT BEGIN SATELLITE TRACKING!"};
    if (core.objects.empty() || core.observers.empty()) {
      lines.insert(lines.end(), {"THIS IS BECAUSE OBSERVER AND/OR OBJECT DATA COULDN'T BE LOCATED.",
                                 "", "This could be because the DATA PATH is not properly",
                                 "defined in the CONFIG SYSTEM option."});
    } else {
      lines.insert(lines.end(), {"THIS IS BECAUSE MAP DATA COULDN'T BE LOCATED.", "",
                                 "This could be because the MAP PATH is not properly",
                                 "defined in the CONFIG SYSTEM option."});
    }
    lines.insert(lines.end(), {"", "PRESS RETURN TO GO BACK..."});
    ui::ShowAttention(ui, lines);
    return;
  }
  // Cleared before the setup runs, so that the test after it sees only a request made there.
  ui.AbortRequested = false;
  env_.shared.PrintAllPoints = false;
  state_ = GraphicsTrackState{};
  int map = 0;
  int globe = 0;
  // The setup fills in both numbers by reference; without a setup both stay 0.
  if (env_.setup) env_.setup(map, globe);
  if (ui.AbortRequested) return;
  Track(map, globe);
}

// False means that tracking did not start. Begin gives up only before it enters graphics mode, so
// End has nothing to undo then.
bool GraphicsTrack::Track(int map, int globe) {
  if (!Begin(map, globe)) return false;
  while (!env_.core.ui.AbortRequested) Step();
  End();
  return true;
}

// Fills the working state for a run, drops slots whose elements fail the check, and only then
// enters graphics mode. Returns false when no slot is left.
bool GraphicsTrack::Begin(int map, int globe) {
  ui::Ui& ui = env_.core.ui;
  state_.wanted_map = state_.shown_map = map;
  state_.wanted_globe = state_.shown_globe = globe;
  // A copy: clearing a name here or in LeaveOut takes the slot out of this run and leaves the
  // tracked objects as they were. An empty name marks a free slot.
  slots_ = env_.graphics.TrackedObjects;
  stopped_.clear();
  // A satellite whose elements the model cannot compute is left out; the others still track.
  std::vector<std::pair<std::string, orbit::OrbitStatus>> unusable;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].name.empty()) continue;
    satellites_[i] = track::WorkingCopy(slots_[i]);
    const orbit::OrbitStatus status = orbit::CheckOrbitElements(satellites_[i]);
    if (status != orbit::OrbitStatus::kOk) {
      unusable.emplace_back(slots_[i].name, status);
      slots_[i].name.clear();
    }
  }
  // Worked out before the first message, because the last line of each message depends on whether
  // other satellites remain.
  bool any = false;
  for (const core::ObjectRecord& slot : slots_) any = any || !slot.name.empty();
  for (const auto& [name, status] : unusable) {
    ui::ShowAttention(
        ui, {"SORRY...CANNOT TRACK " + name + "!", ui::UpperCase(orbit::OrbitStatusText(status)),
             "", "Check its orbital elements in the SETUP SATELLITES option.", "",
             any ? "PRESS RETURN TO TRACK THE OTHERS..." : "PRESS RETURN TO GO BACK..."});
  }
  if (!any) return false;

  // The messages above are for the text screen, so the mode changes after them.
  gfx_.SetGraphMode(gfx_.GetGraphMode());
  track::BeginMovingObserver(env_.shared.Gps, env_.shared.CurrentObserver);
  DrawTrackScreen();
  // Gives the track time its first value, which BeginObservation needs below. It also answers
  // keys, whose handlers draw, so the screen has to stand already.
  AdvanceTrackTime(true);
  DrawIncrement();
  ComputeStationRecord();
  track::LoadElementSets(env_.core.defaults.data_path + env_.core.satellite_file_name,
                         env_.shared);
  // Comes after the station and the element sets: the observation starts from the one, and the
  // model is chosen from the other.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].name.empty()) continue;
    observation::BeginObservation(satellites_[i], env_.shared.CurrentObserver, state_.track_time,
                                  Base(), tracks_[i]);
    tracks_[i].model =
        observation::ChooseModel(env_.shared.Model, env_.shared.ElementSets, satellites_[i]);
    track::LogModelChoice(env_.shared, satellites_[i], tracks_[i].model);
  }
  track::BeginLink(env_.shared, env_.core.defaults.data_path + env_.core.satellite_file_name);
  return true;
}

// Takes a satellite whose position could not be computed out of the run: its markers, its panel
// row and its name. The slot is 1..8.
void GraphicsTrack::LeaveOut(int slot) {
  const auto i = static_cast<std::size_t>(slot - 1);
  SatelliteMarker& marker = env_.graphics.SatelliteMarkers[i];
  // Exclusive-or removes a marker only where one stands and would draw one elsewhere. On the globe
  // the visible flag tells, on maps a position other than (0, 0).
  if (state_.Display() == TrackDisplay::kGlobe) {
    if (marker.visible) XorMarker(gfx_, marker, marker.map_x, marker.map_y);
  } else if (marker.map_x != 0 && marker.map_y != 0) {
    XorMarker(gfx_, marker, marker.map_x, marker.map_y);
  }
  if (marker.chart_x != 0 && marker.chart_y != 0) {
    XorMarker(gfx_, marker, marker.chart_x, marker.chart_y);
  }
  marker.map_x = marker.map_y = marker.chart_x = marker.chart_y = 0;
  marker.visible = false;
  // The slot leaves the panels: its digit, name and values go blank, as a free slot's.
  gfx_.SetFillStyle(gfx::kSolidFill, env_.core.ui.colors.normal_bg);
  // The small-map layout has one row per slot: slot 5 gives y = 265, and the bars clear rows 265
  // to 273. The row's fields are forgotten too, since they were blanked without going through
  // fields_.
  if (state_.Display() == TrackDisplay::kSmallMap) {
    const int y = 220 + 9 * slot;
    gfx_.Bar(14, y, 84, y + 8);
    gfx_.Bar(99, y, 475, y + 8);
    for (int field = 0; field < 7; ++field) fields_.Forget(RowFieldId(slot, field));
  } else {
    // The legend has two columns of four: slot 6 gives x = 80 and y = 318, so the bar covers
    // 553..622 by 318..326, the digit included.
    const int x = 80 * ((slot - 1) / 4);
    const int y = 309 + 9 * ((slot - 1) % 4);
    gfx_.Bar(473 + x, y, 542 + x, y + 8);
  }
  // Kept before the name is cleared, for the message End shows once the text screen is back.
  stopped_.push_back(slots_[i].name);
  slots_[i].name.clear();
  if (slot == state_.selected_slot) HighlightSlot(true);  // the selection's empty bar
  bool any = false;
  for (const core::ObjectRecord& s : slots_) any = any || !s.name.empty();
  // With the last satellite gone the run ends; the step under way still finishes.
  if (!any) env_.core.ui.AbortRequested = true;
}

// Works from the track time the previous advance left: the date is drawn, positions are computed
// for that same time and drawn, and the time moves on last. Date and positions on the screen thus
// belong together.
void GraphicsTrack::Step() {
  core::Core& core = env_.core;
  DrawDateTime();
  if (track::UpdateMovingObserver(env_.shared.Gps, env_.shared.CurrentObserver)) {
    ComputeStationRecord();
    for (observation::ObservationTrack& t : tracks_) {
      if (env_.shared.Gps.Jumped) t.look.previous_range_km = 0.0;  // no range rate this step
    }
    // The station panel is part of the small-map layout alone; the other layouts have no rows to
    // refresh.
    if (state_.Display() == TrackDisplay::kSmallMap) {
      DrawStationRows(Pieces(),
                      track::ShownObserver(env_.shared.Gps, env_.shared.CurrentObserver, true));
    }
  }
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (!SlotHolds(j)) {
      observations_[i].point.time = state_.track_time;
      continue;
    }
    const orbit::OrbitStatus status =
        observation::Observe(tracks_[i], satellites_[i], env_.shared.CurrentObserver,
                             state_.track_time, Base(), observations_[i]);
    // The slot is emptied at once, and the rest of the step asks SlotHolds again, so a failed
    // observation is neither drawn, printed nor sent to the link.
    if (status != orbit::OrbitStatus::kOk) LeaveOut(j);
  }
  const int selected = state_.selected_slot;
  const auto sel = static_cast<std::size_t>(selected - 1);
  // Built after the observing loop, which may have emptied slots; a free slot stays null.
  std::array<const observation::Observation*, 8> held{};
  std::array<const orbit::WorkingSatellite*, 8> held_satellites{};
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (SlotHolds(j)) {
      held[i] = &observations_[i];
      held_satellites[i] = &satellites_[i];
    }
  }
  track::FeedLinkSlots(env_.shared, held, held_satellites, selected, state_.track_time,
                       core.ui.platform.clock.NowCentiseconds());
  DrawLinkStatus();
  // Comes before the panels, so that they are drawn on the picture chosen here. The display is
  // asked for again below, as the choice may have changed it.
  if (state_.automatic && SlotHolds(selected)) {
    if (state_.Display() == TrackDisplay::kGlobe) {
      AutoSelectGlobe(*this, observations_[sel].point);
    } else {
      AutoSelectMap(*this, observations_[sel].point);
    }
  }
  // The first step only computes; drawing and printing start with the second.
  if (!state_.first_step) {
    // The footprints come off before the tracks are drawn and go on again after them, so that
    // exclusive-or takes them off exactly.
    footprints_.Erase(gfx_);
    const PanelContext panels{gfx_,
                              core.ui.colors,
                              core.ui.factors,
                              env_.graphics.SatelliteMarkers,
                              env_.pictures.View(),
                              &fields_,
                              &marker_tracks_};
    if (state_.Display() == TrackDisplay::kGlobe) {
      DrawGlobePanels(panels, slots_, env_.shared.CurrentObserver, observations_,
                      state_.ground_track_mode, state_.fglobe_set);
    } else {
      DrawMapPanels(panels, slots_, env_.shared.CurrentObserver, observations_,
                    state_.ground_track_mode, state_.large_map);
    }
    DrawFootprints();
    countdown_.Draw(*this, fields_);
  }
  track::UiPrinter printer(core.ui);
  const track::PrintSettings print_settings{core.defaults, core.ui.factors, printer};
  if (!state_.first_step && SlotHolds(selected)) {
    track::PrintPredictionPoint(print_settings, env_.shared, state_.print, state_.increment,
                                satellites_[sel], env_.shared.CurrentObserver, observations_[sel]);
  }
  track::ApplyPageRule(print_settings, state_.print);
  // A printer error ends the printing rather than the tracking. The flag is cleared and the line
  // count starts over, so F4 can begin again.
  if (state_.print.printer_error) {
    state_.print.printing = false;
    state_.print.printer_error = false;
    state_.print.line_counter = 1;
    DrawStatusLabels();
  }
  // Cleared before the time moves on, because a key handled there may call DrawFootprints, which
  // draws nothing while this is set.
  state_.first_step = false;
  AdvanceTrackTime(false);
}

// Closes the link and the moving observer, then returns to the text screen before it reports the
// satellites that were left out.
void GraphicsTrack::End() {
  track::EndLink(env_.shared);
  track::EndMovingObserver(env_.shared.Gps, env_.shared.CurrentObserver);
  gfx_.RestoreCrtMode();
  for (const std::string& name : stopped_) {
    ui::ShowAttention(env_.core.ui, {"SORRY...TRACKING OF " + name + " HAS STOPPED!",
                                     "ITS POSITION COULD NOT BE COMPUTED FOR THIS TIME.", "",
                                     "Check its orbital elements in the SETUP SATELLITES option.",
                                     "", "PRESS RETURN TO GO BACK..."});
  }
  stopped_.clear();
}

// Moves the track time on and answers keys while it waits. Fast track adds the increment to the
// time; real time waits for the clock. The first call also starts the time from the clock.
void GraphicsTrack::AdvanceTrackTime(bool first_call) {
  ui::Ui& ui = env_.core.ui;
  if (first_call) {
    ReadClock(state_.track_time);
    state_.previous_clock = state_.track_time;
  }
  if (!state_.real_time) {
    // The increment is in days: 0.25 moves the time on by six hours, and a negative one moves it
    // back. The sum is normalised before a key handler can draw it.
    state_.track_time.day = state_.track_time.day.ToDouble() + state_.increment.ToDouble();
    orbit::NormaliseTime(state_.track_time);
    // Called once before the wait, so that keys are answered even when the next step is already
    // due.
    HandleTrackKey(true);
    // F2 may switch to real time during the wait, which ends it early.
    while (!ui.AbortRequested && !state_.real_time &&
           !pacer_.Due(ui.platform, env_.shared.FastPace)) {
      HandleTrackKey(true);
    }
    ui.platform.PaceUntil(0);
    EraseShownPace();
    return;
  }
  // Reads the clock until it is a second or more past the previous reading, with keys answered in
  // between. Leaving real time or asking to quit ends the wait at once.
  do {
    HandleTrackKey(true);
    ReadClock(state_.track_time);
  } while (
      !(orbit::DaysBetween(state_.track_time, state_.previous_clock) >= orbit::DaysPerSecond) &&
      !ui.AbortRequested && state_.real_time);
  state_.previous_clock = state_.track_time;
  // Tested again, since a key in the loop may have left real time.
  if (state_.real_time) track::AwaitNextSecond(ui.platform);
}

// Answers at most one key. With pausing true, F3 starts a pause; PauseTrack passes false, so that
// F3 inside a pause ends it and does not start another.
void GraphicsTrack::HandleTrackKey(bool pausing) {
  core::Core& core = env_.core;
  ui::Ui& ui = core.ui;
  ui::CommandCode key = cmd::kNone;
  char character = 0;
  ui::PollKeyCommand(ui, key, character);
  state_.key = key;
  const bool globe = state_.globe_display;
  switch (key) {
    case cmd::kF1:
      Help(help::kTopicGraphicsTrack);
      break;
    case cmd::kF2:
      // The arrow keys' cursor has no use in real time. It is saved on the way in and set to 0,
      // which matches none of the fields 1..10, and comes back on the way out.
      if (state_.real_time) {
        state_.cursor_field = state_.saved_cursor_field;
        state_.real_time = false;
      } else {
        state_.saved_cursor_field = state_.cursor_field;
        state_.cursor_field = 0;
        state_.real_time = true;
        // Printing belongs to fast track, so entering real time stops it.
        if (state_.print.printing) {
          if (!state_.print.printer_error) state_.print.line_counter = 1;
          state_.print.printing = false;
        }
        // The track time leaves its fast-track value and takes the clock's at once.
        ReadClock(state_.track_time);
      }
      DrawIncrement();
      DrawStatusLabels();
      break;
    case cmd::kF4:
      // F4 stops printing in either mode but starts it only outside real time.
      if (state_.print.printing) {
        if (!state_.print.printer_error) state_.print.line_counter = 1;
        state_.print.printing = false;
      } else if (!state_.real_time) {
        state_.print.printing = true;
      }
      DrawStatusLabels();
      break;
    case kF5:
      RedrawPicture();
      break;
    case kF6:
      state_.ground_track_mode = NextGroundTrackMode(state_.ground_track_mode);
      env_.shared.PrintAllPoints = state_.ground_track_mode == 1;
      DrawStatusLabels();
      break;
    case kF7:
      // While the picture is chosen automatically, F7 does nothing.
      if (!state_.automatic) {
        if (globe) {
          SelectGlobePopup(*this);
        } else {
          SelectMapPopup(*this);
        }
      }
      break;
    case kF8:
      SelectObserverPopup(*this);
      break;
    case kF9:
      state_.automatic = !state_.automatic;
      DrawStatusLabels();
      break;
    case cmd::kF10:
      ui::SetClockFromTime(ui, state_.track_time, core.defaults.utc != 0);
      break;
    case kAltF7:
      if (!globe) {
        // The large map is switched on only if there is one; otherwise the flag stays off and the
        // small-map layout is drawn again.
        state_.large_map = state_.large_map ? false : AnyLargeMap(env_.graphics);
        DrawTrackScreen();
        DrawDateTime();
        DrawIncrement();
      } else {
        state_.fglobe_set = state_.fglobe_set ? false : AnyGlobeF(env_.graphics);
        // On false the whole screen has already been drawn as a map layout, and a globe must not
        // be painted over it.
        if (LoadWantedGlobe()) ShowGlobeWithStation();
      }
      break;
    case kCtrlF7:
      state_.globe_display = globe ? false : AnyGlobeC(env_.graphics);
      // DrawTrackScreen clears the screen and leaves the date and increment to its caller.
      DrawTrackScreen();
      DrawDateTime();
      DrawIncrement();
      break;
    case cmd::kCtrlRight:
    case cmd::kCtrlLeft:
      if (globe) {
        // Adding 3 steps back without a negative remainder: with a kGlobeCount of 4, view 0 goes
        // to 3 and view 2 to 1.
        const int step = key == cmd::kCtrlRight ? 1 : 3;
        state_.wanted_globe = (state_.wanted_globe + step) % kGlobeCount;
        if (LoadWantedGlobe()) ShowGlobeWithStation();
      }
      break;
    case cmd::kLeft:
    case cmd::kRight:
    case cmd::kUp:
    case cmd::kDown:
      // In real time the clock sets the time, so the arrows change nothing.
      if (!state_.real_time) {
        if (key == cmd::kLeft || key == cmd::kRight) {
          state_.cursor_field = CursorFieldAfter(state_.cursor_field, key == cmd::kLeft);
        } else {
          ChangeTimeField(state_, key == cmd::kUp);
        }
      }
      DrawIncrement();
      DrawDateTime();
      break;
    case cmd::kPgUp:
    case cmd::kPgDn:
      // The selected satellite is the one being printed, so the selection stays fixed while
      // printing runs. The old name loses its highlight before the number changes, as
      // HighlightSlot works on the current selection.
      if (!state_.print.printing) {
        HighlightSlot(false);
        state_.selected_slot = StepSlot(slots_, state_.selected_slot, key == cmd::kPgDn);
        HighlightSlot(true);
        // Only this mode depends on the selection. Drawing first erases the old footprint.
        if (footprints_.Mode() == FootprintMode::kSelected) DrawFootprints();
      }
      break;
    default:
      if (character == '+' || character == '-') ChangePace(character == '+');
      if (character == 'o' || character == 'O') {
        // Drawn at once, without waiting for a step; for the off mode this just erases them.
        footprints_.SetMode(NextFootprintMode(footprints_.Mode()));
        DrawFootprints();
      }
      if (track::IsPassListKey(character)) PassListPopup(*this, countdown_, fields_);
      break;
  }
  if (key == cmd::kF3 && pausing) PauseTrack();
  state_.key = cmd::kNone;
  // Set after a pause has returned, so the calls inside the pause set it for PauseTrack's loop,
  // and this outer call then records its own F3.
  last_key_ = key;
}

// Holds the time still by running no step, while the other keys go on working, until F3 is pressed
// again or the run is to end.
void GraphicsTrack::PauseTrack() {
  ui::Ui& ui = env_.core.ui;
  auto show = [&] {
    fields_.Forget(LabelFieldId(TrackLabel::kPausing));
    DrawLabel(TrackLabel::kPausing, "PAUSING", true);
  };
  show();
  do {
    HandleTrackKey(false);
    // After every key the label is drawn again, in the place of the layout on show: a change of
    // layout (Alt+F7, Ctrl+F7, a failed load, the text help viewer) drew the screen anew, and a
    // status label drawn again may have set pixels on the label's bar.
    if (last_key_ != cmd::kNone) show();
  } while (last_key_ != cmd::kF3 && !ui.AbortRequested);
  // Removed where it was last drawn; the ground-track label above it in the status panel gets
  // back the ink the label's bar covered.
  DrawLabel(TrackLabel::kPausing, "       ", false);
  fields_.Forget(LabelFieldId(TrackLabel::kGroundTrack));
  DrawStatusLabels();
}

void GraphicsTrack::Help(int topic) {
  if (env_.graphics_help) {
    env_.graphics_help(topic);
    return;
  }
  // Without a graphics viewer: the text viewer, then the screen drawn anew.
  gfx_.RestoreCrtMode();
  core::ShowHelp(env_.core, topic);
  gfx_.SetGraphMode(gfx_.GetGraphMode());
  DrawTrackScreen();
  DrawDateTime();
  DrawIncrement();
}

// Paints the picture on show again from the image buffers, with no file read. The markers are only
// forgotten, not taken off, because the new picture covers them.
void GraphicsTrack::RedrawPicture() {
  ResetMarkers(true);
  const bool picture = env_.pictures.Held() != PictureKind::kNone;
  const double lat = ObserverLatitudeDeg();
  const double lon = ObserverLongitudeDeg();
  switch (state_.Display()) {
    case TrackDisplay::kGlobe:
      if (picture) env_.pictures.ShowGlobe(lat, lon);
      break;
    case TrackDisplay::kLargeMap:
      if (picture) env_.pictures.ShowLargeMap(lat, lon);
      break;
    case TrackDisplay::kSmallMap:
      DrawMinElevationRing(
          Pieces(),
          observation::Degrees(env_.shared.CurrentObserver.minimum_elevation_rad.ToDouble()));
      if (picture) env_.pictures.ShowSmallMap(lat, lon);
      break;
  }
}

// Draws for the positions of the last step, so keys can call it between steps. Display and minimum
// elevation are read anew at each call.
void GraphicsTrack::DrawFootprints() {
  if (state_.first_step) return;  // nothing drawn yet for the positions at hand
  footprints_.Draw(gfx_, {.view = env_.pictures.View(),
                          .surface = state_.Display() == TrackDisplay::kGlobe
                                         ? FootprintSurface::kGlobe
                                         : FootprintSurface::kMap,
                          .picture = env_.pictures.Held() != PictureKind::kNone,
                          .slots = slots_,
                          .observations = observations_,
                          .minimum_elevation_rad =
                              env_.shared.CurrentObserver.minimum_elevation_rad.ToDouble(),
                          .selected_slot = state_.selected_slot});
}

// Draws the whole layout on a cleared screen. Displays with no picture are switched off, the
// picture is loaded, and only then is the layout chosen, because each of these may change the
// display.
void GraphicsTrack::DrawTrackScreen() {
  GraphicsState& graphics = env_.graphics;
  const PieceContext pieces = Pieces();
  // The screen is about to be cleared, so no field may count as still standing on it.
  fields_.ForgetAll();
  gfx_.ClearDevice();
  DrawScreenFrame(pieces);
  DrawTimeBar(pieces);
  // The globe is tested before the large map: switching it off can bring the large map up, which
  // then gets its own test.
  if (state_.globe_display && !AnyGlobeC(graphics)) state_.globe_display = false;
  if (state_.globe_display && state_.fglobe_set && !AnyGlobeF(graphics)) {
    state_.fglobe_set = false;
  }
  if (!state_.globe_display && state_.large_map && !AnyLargeMap(graphics) &&
      AnySmallMap(graphics)) {
    state_.large_map = false;
  }
  // The picture first: a display whose picture cannot be read is switched off before its layout
  // is drawn, so the layout on the screen is always the one whose values the steps write.
  std::string reason = std::move(pending_reason_);
  // A moved-from string may still hold text; clearing it keeps an old reason from showing on the
  // next redraw.
  pending_reason_.clear();
  LoadPictureOfDisplay(reason);
  switch (state_.Display()) {
    case TrackDisplay::kGlobe:
      DrawTitleBanner(pieces);
      DrawObjectsLegend(pieces, slots_);
      HighlightSlot(true);
      // Needs no test for a picture: the globe display stays on after the load only if a globe is
      // held.
      ShowGlobeWithStation();
      DrawStatusLabels();
      break;
    case TrackDisplay::kSmallMap:
      DrawStatusPanel(pieces);
      DrawTitleBox(pieces);
      DrawStationPanel(pieces,
                       track::ShownObserver(env_.shared.Gps, env_.shared.CurrentObserver, true));
      DrawObjectsPanel(pieces, slots_);
      // This layout can stand without a picture; the panels are then drawn alone.
      if (env_.pictures.Held() != PictureKind::kNone) {
        env_.pictures.ShowSmallMap(ObserverLatitudeDeg(), ObserverLongitudeDeg());
      }
      HighlightSlot(true);
      DrawStatusLabels();
      DrawLoadReason(reason);
      break;
    case TrackDisplay::kLargeMap:
      DrawTitleBanner(pieces);
      DrawObjectsLegend(pieces, slots_);
      HighlightSlot(true);
      ShowMapWithStation();
      DrawStatusLabels();
      break;
  }
  ResetMarkers(true);
  // A value no real count should reach, so that the link status, wiped with the screen, is written
  // again at the next step.
  link_generation_ = UINT64_MAX;
}

// Falls back in steps: the FGLOBE view, the CGLOBE view, the large map if it is set, the small
// map, and last no picture. The reason keeps the first failure noted, so later ones do not replace
// it.
void GraphicsTrack::LoadPictureOfDisplay(std::string& reason) {
  auto note = [&] {
    if (reason.empty()) reason = env_.pictures.Failure();
  };
  if (state_.globe_display) {
    LoadGlobeOfSet();
    // A failed load leaves the held picture alone, so a globe from before is still good to show.
    // The flags are tested again because LoadGlobeOfSet may have cleared them.
    if (state_.globe_display && env_.pictures.Held() != PictureKind::kGlobe && state_.fglobe_set) {
      // No FGLOBE view to show and no globe on show: the CGLOBE set's view instead.
      note();
      state_.fglobe_set = false;
      LoadGlobeOfSet();
    }
    if (state_.globe_display && env_.pictures.Held() != PictureKind::kGlobe) {
      state_.globe_display = false;  // no globe picture at all: a map instead
    }
    if (!state_.globe_display) note();
  }
  if (state_.Display() == TrackDisplay::kLargeMap) {
    if (!env_.pictures.LoadLargeMap(state_.wanted_map)) {
      state_.large_map = false;
      note();
    }
  }
  // A small map held from before is kept when the wanted one fails, and no reason is noted then.
  if (state_.Display() == TrackDisplay::kSmallMap && !env_.pictures.LoadSmallMap(state_.wanted_map) &&
      env_.pictures.Held() != PictureKind::kSmallMap) {
    // Nothing a small map could be drawn from: no picture (and nothing projected on one).
    note();
    // Otherwise a globe or large map left in the buffers would be taken for this layout's picture.
    env_.pictures.Drop();
  }
}

void GraphicsTrack::DrawLoadReason(const std::string& reason) {
  if (reason.empty()) return;
  // The small-map layout leaves the time bar's bottom row free up to the link status.
  const ui::ColorSet& c = env_.core.ui.colors;
  SmallText(gfx_, 4);
  gfx_.SetColor(c.data_fg);
  // The viewport clips a long reason at x = 368, short of the link status. Text positions count
  // from its corner, so (0, 0) is (9, 335) on the screen. The former viewport is put back for the
  // drawing that follows.
  const gfx::Viewport whole = gfx_.GetViewport();
  gfx_.SetViewport(kLoadReasonX, 335, kLinkStatusX - 4, 343, true);
  gfx_.OutTextXY(0, 0, reason);
  gfx_.SetViewport(whole.x1, whole.y1, whole.x2, whole.y2, whole.clip);
}

// The reason travels through pending_reason_, which DrawTrackScreen takes and empties.
void GraphicsTrack::RedrawScreen(const std::string& reason) {
  pending_reason_ = reason;
  DrawTrackScreen();
  DrawDateTime();
  DrawIncrement();
}

// Only clears the records and draws nothing. Chart positions are kept when just the picture is
// painted, since those markers still stand and must be taken off by exclusive-or.
void GraphicsTrack::ResetMarkers(bool also_chart) {
  footprints_.Forget();  // the picture under them was drawn anew
  for (SatelliteMarker& marker : env_.graphics.SatelliteMarkers) {
    marker.map_x = marker.map_y = 0;
    marker.visible = false;
    if (also_chart) marker.chart_x = marker.chart_y = 0;
  }
}

// False means that the large map failed and the whole screen was drawn anew, so the caller should
// not paint a map. A failed small map still gives true, with the picture held before left in
// place.
bool GraphicsTrack::LoadWantedMap() {
  if (state_.Display() == TrackDisplay::kLargeMap) {
    if (!env_.pictures.LoadLargeMap(state_.wanted_map)) {
      // The large-map display is off: the small-map layout, with the reason.
      state_.large_map = false;
      RedrawScreen(env_.pictures.Failure());
      return false;
    }
  } else {
    env_.pictures.LoadSmallMap(state_.wanted_map);
  }
  return true;
}

// Only kSwitchedOff changes the flags. It takes away one level: first the FGLOBE set, with the
// globe display kept, and for the CGLOBE set the globe display itself.
void GraphicsTrack::LoadGlobeOfSet() {
  const GlobeLoad load = env_.pictures.LoadGlobe(state_.fglobe_set, state_.wanted_globe);
  if (load != GlobeLoad::kSwitchedOff) return;
  if (state_.fglobe_set) {
    state_.fglobe_set = false;
  } else {
    state_.globe_display = false;
  }
}

// Loads the wanted view for a key or a choice. False means that the map layout is already on the
// screen.
bool GraphicsTrack::LoadWantedGlobe() {
  LoadGlobeOfSet();
  if (state_.globe_display) return true;
  // The globe display is off: the map layout, with the reason.
  RedrawScreen(env_.pictures.Failure());
  return false;
}

// Paints the held map for the current flags and records the wanted map as shown. Chart markers are
// not touched by this and stay recorded.
void GraphicsTrack::ShowMapWithStation() {
  ResetMarkers(false);
  if (env_.pictures.Held() == PictureKind::kNone) {
    // No picture to draw (and none of its frame).
  } else if (!state_.globe_display && state_.large_map) {
    env_.pictures.ShowLargeMap(ObserverLatitudeDeg(), ObserverLongitudeDeg());
  } else {
    env_.pictures.ShowSmallMap(ObserverLatitudeDeg(), ObserverLongitudeDeg());
  }
  state_.shown_map = state_.wanted_map;
}

void GraphicsTrack::ShowGlobeWithStation() {
  ResetMarkers(false);
  env_.pictures.ShowGlobe(ObserverLatitudeDeg(), ObserverLongitudeDeg());
  state_.shown_globe = state_.wanted_globe;
}

// Draws the selected slot's name on or off. To move the selection, call it with false, change
// selected_slot, then call it with true. For slot 6 the legend's bar covers 562..622 by 318..326;
// in the small-map layout slot 3's covers rows 247 to 255.
void GraphicsTrack::HighlightSlot(bool on) {
  const ui::ColorSet& c = env_.core.ui.colors;
  const int s = state_.selected_slot;
  const std::string& name = slots_[static_cast<std::size_t>(s - 1)].name;
  SmallText(gfx_, 4);
  gfx_.SetColor(on ? c.highlight_fg : c.data_fg);
  gfx_.SetFillStyle(gfx::kSolidFill, on ? c.highlight_bg : c.data_bg);
  if (state_.Display() == TrackDisplay::kSmallMap) {
    gfx_.Bar(24, 220 + 9 * s, 84, 228 + 9 * s);
    gfx_.OutTextXY(26, 220 + 9 * s, name);
  } else {
    const int column = (s - 1) / 4;
    const int row = (s - 1) % 4;
    gfx_.Bar(482 + 80 * column, 309 + 9 * row, 542 + 80 * column, 317 + 9 * row);
    gfx_.OutTextXY(482 + 80 * column, 309 + 9 * row, name);
  }
}

// The place depends on the layout, so a label is drawn for the display now set in state_.
void GraphicsTrack::DrawLabel(TrackLabel label, const char* text, bool active) {
  const ui::ColorSet& c = env_.core.ui.colors;
  fields_.Draw(LabelFieldId(label),
               LabelPlace(gfx_, label, state_.Display() == TrackDisplay::kSmallMap, c), text,
               active ? c.data_fg : c.normal_fg, active ? c.data_bg : c.normal_bg);
}

void GraphicsTrack::DrawStatusLabels() {
  DrawModeLabel(ModeLabel(state_.real_time));
  DrawLabel(TrackLabel::kPrinting, PrintingLabel(state_.print.printing), state_.print.printing);
  // Mode 2 is the one shown in the inactive colours.
  DrawLabel(TrackLabel::kGroundTrack, GroundTrackLabel(state_.ground_track_mode),
            state_.ground_track_mode != 2);
  DrawLabel(TrackLabel::kAutomatic, AutomaticLabel(state_.automatic), state_.automatic);
}

void GraphicsTrack::DrawModeLabel(const std::string& text) {
  DrawLabel(TrackLabel::kMode, text.c_str(), true);
  // Whatever is written here replaces a pace on show, so its timer no longer counts.
  pace_shown_ = false;
}

// Changes the pace of fast track and shows it for a while in the mode label; in real time it does
// nothing.
void GraphicsTrack::ChangePace(bool faster) {
  if (state_.real_time) return;
  int& pace = env_.shared.FastPace;
  pace = faster ? track::FasterPace(pace) : track::SlowerPace(pace);
  // After "FAST TRACK " inside the mode label's bar (as wide as "REAL TIME TRACK", room for
  // three characters): nothing else moves.
  const std::string word = track::PaceWord(pace);
  // Leading blanks are dropped, so that the word follows the label's single space.
  DrawModeLabel("FAST TRACK " + word.substr(word.find_first_not_of(' ')));
  // Set after the drawing, because DrawModeLabel clears it.
  pace_shown_ = true;
  pace_shown_until_us_ = env_.core.ui.platform.PaceMicroseconds() + track::kPaceShownUs;
}

// Puts the plain mode label back once the time is up. It runs once per fast-track step, so a slow
// pace may leave the word up longer.
void GraphicsTrack::EraseShownPace() {
  if (pace_shown_ && env_.core.ui.platform.PaceMicroseconds() >= pace_shown_until_us_) {
    DrawModeLabel(ModeLabel(state_.real_time));
  }
}

void GraphicsTrack::DrawLinkStatus() {
  if (!track::LinkStatusChanged(env_.shared, link_generation_)) return;
  // The time bar's bottom row right of the PAUSING label is blank on every display.
  const ui::ColorSet& c = env_.core.ui.colors;
  // The font is set first, because the bar's height is measured in the current one.
  SmallText(gfx_, 4);
  gfx_.SetFillStyle(gfx::kSolidFill, c.normal_bg);
  gfx_.Bar(kLinkStatusX, 335, kLinkStatusX + kLinkStatusWidth, 335 + gfx_.TextHeight("R"));
  gfx_.SetColor(c.normal_fg);
  gfx_.OutTextXY(kLinkStatusX, 335, env_.shared.Link->BriefStatus());
}

// Fields are numbered from right to left, 1 at x = 440 to 10 at x = 60. The one equal to
// cursor_field gets the cursor's colours; with cursor_field 0 none does.
void GraphicsTrack::DrawTimeField(const std::string& text, int x, int width, int field) {
  const ui::ColorSet& c = env_.core.ui.colors;
  const bool cursor = field == state_.cursor_field;
  fields_.Draw(TimeFieldId(field), TimeFieldPlace(x, width, c), text,
               cursor ? c.data_fg : c.highlight_fg, cursor ? c.data_bg : c.highlight_bg);
}

void GraphicsTrack::DrawDateTime() {
  const DateTexts t = DateFieldTexts(state_.track_time);
  DrawTimeField(t.year, 140, 40, 8);
  DrawTimeField(t.day, 110, 20, 9);
  // The month's width is measured just below in the current font, so the size has to be set before
  // it.
  gfx_.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 5);
  DrawTimeField(t.month, 60, gfx_.TextWidth("Www"), 10);
  DrawTimeField(t.second, 270, 20, 5);
  DrawTimeField(t.minute, 240, 20, 6);
  DrawTimeField(t.hour, 210, 20, 7);
}

// Draws fields 1 to 4. F2 changes both the texts and the cursor, so it calls this after either
// switch.
void GraphicsTrack::DrawIncrement() {
  const IncrementTexts t = IncrementFieldTexts(state_.real_time, state_.increment);
  DrawTimeField(t.seconds, 440, 20, 1);
  DrawTimeField(t.minutes, 410, 20, 2);
  DrawTimeField(t.hours, 370, 20, 3);
  DrawTimeField(t.sign, 350, 10, 4);
}

}  // namespace orb::graphics
