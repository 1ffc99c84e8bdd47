/*
 * Connects the graphics track to the program's picture buffers and current view. Loading and
 * showing are passed on to free functions over the shared core and graphics state; the large map
 * and globe loads also turn the display switches left after the call into a plain result.
 * RunGraphicsTrack builds this adapter, the environment and the track as locals, and runs the
 * track to its end.
 */
#include "graphics/track_pictures.h"

#include "core/core.h"
#include "graphics/map_images.h"
#include "graphics/track_setup.h"

namespace orb::graphics {

bool ProgramPictures::LoadSmallMap(int n) {
  return graphics::LoadSmallMap(core_, graphics_, n);
}

bool ProgramPictures::LoadLargeMap(int n) {
  DisplaySwitches display;
  display.large_map = true;
  // The load counts only if large_map is still set afterwards, so a call that returns true but
  // clears the switch gives false.
  return graphics::LoadLargeMap(core_, graphics_, n, display) && display.large_map;
}

GlobeLoad ProgramPictures::LoadGlobe(bool fglobe_set, int n) {
  DisplaySwitches display;
  display.globe_display = true;
  display.fglobe_set = fglobe_set;
  if (graphics::LoadGlobe(core_, graphics_, fglobe_set ? GlobeSet::kF : GlobeSet::kC, n, display)) {
    return GlobeLoad::kLoaded;
  }
  // Just the switch of the requested set decides: with fglobe_set true, a cleared globe_display
  // alone still gives kUnchanged.
  const bool off = fglobe_set ? !display.fglobe_set : !display.globe_display;
  return off ? GlobeLoad::kSwitchedOff : GlobeLoad::kUnchanged;
}

void ProgramPictures::ShowSmallMap(double latitude_deg, double west_longitude_deg) {
  graphics::ShowSmallMap(core_, graphics_, latitude_deg, west_longitude_deg);
}

void ProgramPictures::ShowLargeMap(double latitude_deg, double west_longitude_deg) {
  graphics::ShowLargeMap(core_, graphics_, latitude_deg, west_longitude_deg);
}

void ProgramPictures::ShowGlobe(double latitude_deg, double west_longitude_deg) {
  graphics::ShowGlobe(core_, graphics_, latitude_deg, west_longitude_deg);
}

const orbit::ProjectionView& ProgramPictures::View() const {
  // The caller gets a reference to view_, so the next View call overwrites what an earlier caller
  // still holds.
  view_ = graphics_.CurrentView.Projection();
  return view_;
}

PictureKind ProgramPictures::Held() const {
  return graphics_.ImageBuffers.held;
}

std::string ProgramPictures::Failure() const {
  return graphics_.ImageBuffers.failure;
}

void ProgramPictures::Drop() {
  ImageBufferPair& pair = graphics_.ImageBuffers;
  pair.whole = {false, false};
  pair.held = PictureKind::kNone;
  graphics_.CurrentView = ShownView{};
}

void RunGraphicsTrack(core::Core& core, GraphicsState& graphics, track::TrackShared& shared) {
  ProgramPictures pictures(core, graphics);
  const TrackEnvironment environment{
      core,
      graphics,
      shared,
      pictures,
      [&](int& map, int& globe) { GraphicsTrackSetup(core, shared, graphics, map, globe); },
      [&](int topic) { core::ShowGraphicsHelp(core, topic); }};
  GraphicsTrack track(environment);
  track.Run();
  // ESC in the set-up raises this flag; lowering it here keeps it from reaching the caller.
  core.ui.AbortRequested = false;
}

}  // namespace orb::graphics
