// The map and globe pictures of the program as the graphics track uses them.
#pragma once

#include "graphics/graphics_track.h"

namespace orb::graphics {

class ProgramPictures final : public TrackPictures {
 public:
  ProgramPictures(core::Core& core, GraphicsState& graphics) : core_(core), graphics_(graphics) {}

  bool LoadSmallMap(int n) override;
  bool LoadLargeMap(int n) override;
  GlobeLoad LoadGlobe(bool fglobe_set, int n) override;
  void ShowSmallMap(double latitude_deg, double west_longitude_deg) override;
  void ShowLargeMap(double latitude_deg, double west_longitude_deg) override;
  void ShowGlobe(double latitude_deg, double west_longitude_deg) override;
  const orbit::ProjectionView& View() const override;
  PictureKind Held() const override;
  std::string Failure() const override;
  void Drop() override;

 private:
  core::Core& core_;
  GraphicsState& graphics_;
  mutable orbit::ProjectionView view_;
};

// The graphics track of the TRACK menu, over the program's pictures, set-up and help.
void RunGraphicsTrack(core::Core& core, GraphicsState& graphics, track::TrackShared& shared);

}  // namespace orb::graphics
