// The graphics track: up to eight satellites from one observer on a small map, a large map or
// a globe view, in real time or fast time, with the polar chart, the data rows, printing, and
// the keys that change the time, the display, the view, the observer and the ground tracks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/footprints.h"
#include "graphics/graphics.h"
#include "graphics/pass_popup.h"
#include "graphics/screen_pieces.h"
#include "graphics/track_fields.h"
#include "graphics/track_panels.h"
#include "graphics/track_state.h"
#include "orbit/geometry.h"
#include "orbit/projection.h"
#include "orbit/propagation.h"
#include "platform/platform.h"  // before the pieces, which name the platform
#include "track/track.h"
#include "ui/keys.h"

namespace orb::core {
struct Core;
}

namespace orb::graphics {

// How a globe load went.
enum class GlobeLoad {
  kLoaded,
  kUnchanged,    // the view's image is missing: nothing changed
  kSwitchedOff,  // the set cannot be shown: the CGLOBE set switches the globe display off, the
                 // FGLOBE set only its own use
};

// What the track asks of the map and globe pictures: loading one into the image buffers (the
// current view becomes its description) and drawing the loaded one with the station and the
// observers.
class TrackPictures {
 public:
  virtual ~TrackPictures() = default;
  virtual bool LoadSmallMap(int n) = 0;
  virtual bool LoadLargeMap(int n) = 0;  // false: the track's large-map display goes off
  virtual GlobeLoad LoadGlobe(bool fglobe_set, int n) = 0;
  virtual void ShowSmallMap(double latitude_deg, double west_longitude_deg) = 0;
  virtual void ShowLargeMap(double latitude_deg, double west_longitude_deg) = 0;
  virtual void ShowGlobe(double latitude_deg, double west_longitude_deg) = 0;
  // The description of the picture on show, as the projections read it.
  virtual const orbit::ProjectionView& View() const = 0;
  // What the buffers hold, and why the last load failed ("CANT READ MAP IMAGE MAP1.IMG: NOT
  // FOUND").
  virtual PictureKind Held() const = 0;
  virtual std::string Failure() const = 0;
  // No picture any more: nothing is drawn, and the current view projects nothing.
  virtual void Drop() = 0;
};

// What a graphics track runs with.
struct TrackEnvironment {
  core::Core& core;
  GraphicsState& graphics;
  track::TrackShared& shared;
  TrackPictures& pictures;
  // The set-up screen: observer, map, globe and slots; ESC leaves AbortRequested set.
  std::function<void(int& map, int& globe)> setup;
  // The help viewer on the graphics screen (restores what lies under it).
  std::function<void(int topic)> graphics_help;
};

class GraphicsTrack {
 public:
  explicit GraphicsTrack(const TrackEnvironment& environment);

  // The whole run: the precondition check, the set-up, the track, back to the text mode.
  void Run();

  // The track itself, once the set-up has filled the slots and CurrentObserver: switches to
  // graphics, steps until ESC and returns to the text mode. False (nothing drawn) when no slot
  // holds a satellite the model can compute.
  bool Track(int map, int globe);

  // The pieces of Track, for tests and benchmarks: Begin draws the screen and prepares the
  // orbits (graphics mode on), Step makes one step (keys included), End restores the text mode.
  bool Begin(int map, int globe);
  void Step();
  void End();

  // Used by the view selection.
  GraphicsTrackState& State() { return state_; }
  const TrackEnvironment& Environment() const { return env_; }
  platform::gfx::Graphics& Gfx() { return gfx_; }
  PieceContext Pieces() const;
  void ResetMarkers(bool also_chart);
  void ShowMapWithStation();
  void ShowGlobeWithStation();
  // Loads the wanted globe of the set in use, switching off what the load says, or the wanted
  // map, large or small as the display is. A load that switches the display's layout off (a
  // large map or a CGLOBE view that cannot be read) draws the screen anew in the layout now in
  // force, with the reason, and gives false: the caller then has no picture to show.
  bool LoadWantedGlobe();
  bool LoadWantedMap();
  // CurrentObserver's latitude and west longitude in degrees.
  double ObserverLatitudeDeg() const;
  double ObserverLongitudeDeg() const;
  void ComputeStationRecord();
  const SlotRecords& Slots() const { return slots_; }
  const SlotObservations& Observations() const { return observations_; }
  void Help(int topic);
  // A slot (1..8) that holds a satellite being tracked, its working copy and its orbit model.
  bool SlotTracked(int slot) const { return SlotHolds(slot); }
  const orbit::WorkingSatellite& SlotSatellite(int slot) const {
    return satellites_[static_cast<std::size_t>(slot - 1)];
  }
  const observation::SatelliteModel& SlotModel(int slot) const {
    return tracks_[static_cast<std::size_t>(slot - 1)].model;
  }

 private:
  void DrawTrackScreen();
  // Loads the picture of the display in force, switching off displays whose picture cannot be
  // read (their reason goes to reason, when it is empty).
  void LoadPictureOfDisplay(std::string& reason);
  void LoadGlobeOfSet();  // LoadGlobe and its switches, nothing drawn
  // Why a picture is not shown, on the small-map layout's time bar.
  void DrawLoadReason(const std::string& reason);
  // DrawTrackScreen with the date, time and increment, saying why the layout changed.
  void RedrawScreen(const std::string& reason);
  void DrawStatusLabels();
  void DrawLabel(TrackLabel label, const char* text, bool active);
  void DrawLinkStatus();  // the rotator and radio link's status, when there is a link
  void DrawTimeField(const std::string& text, int x, int width, int field);
  void DrawDateTime();
  void DrawIncrement();
  void HighlightSlot(bool on);
  void AdvanceTrackTime(bool first_call);
  void HandleTrackKey(bool pausing);
  // + and -: the fast track's pace, shown for a moment in the mode label's blanks.
  void ChangePace(bool faster);
  void DrawModeLabel(const std::string& text);
  void EraseShownPace();
  void PauseTrack();
  void RedrawPicture();  // F5
  void DrawFootprints();  // the footprints the O key asks for, over the markers
  void ReadClock(orbit::TimeRecord& time);
  void LeaveOut(int slot);
  orbit::TimeBase Base() const;
  bool SlotHolds(int slot) const {
    return !slots_[static_cast<std::size_t>(slot - 1)].name.empty();
  }

  TrackEnvironment env_;
  platform::gfx::Graphics& gfx_;
  GraphicsTrackState state_;
  // The slots being tracked: TrackedObjects with the satellites the model cannot compute left
  // out (their names emptied here only).
  SlotRecords slots_{};
  std::array<orbit::WorkingSatellite, 8> satellites_{};
  std::array<observation::ObservationTrack, 8> tracks_{};  // model, orbit and range of each slot
  SlotObservations observations_{};
  std::vector<std::string> stopped_;           // satellites left out during the track
  ui::CommandCode last_key_ = ui::cmd::kNone;  // what the last key handling read
  // The data rows and the time bar's fields (ids 100 + field number).
  TextFields fields_{gfx_};
  MarkerTracks marker_tracks_;
  Footprints footprints_;
  std::uint64_t link_generation_ = UINT64_MAX;  // the link status drawn
  track::FastPacer pacer_;
  bool pace_shown_ = false;
  std::int64_t pace_shown_until_us_ = 0;
  std::string pending_reason_;  // for the next DrawTrackScreen to show
  PassCountdown countdown_;     // to the selected satellite's next AOS, once asked for (P)
};

}  // namespace orb::graphics
