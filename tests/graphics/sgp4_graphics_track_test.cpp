// The graphics track of the whole program with --model=sgp4: the printed points of the selected
// satellite against the SGP4 step computed for the same times, and not the secular model's
// where the two differ.
#include "graphics/track_maps.h"
#include "track/sgp4_track_fixture.h"

namespace orb {
namespace {

class Sgp4GraphicsTrack : public testing::Sgp4TrackTest {
 protected:
  Sgp4GraphicsTrack() : Sgp4TrackTest("sgp4_graphics_track") {}
};

TEST_F(Sgp4GraphicsTrack, PrintedLookAnglesAreSgp4s) {
  testing::WriteTrackMaps(testing::TwoRegions());
  // Fast track at once, printing from the second step; the script runs out during the track.
  ASSERT_EQ(testing::RunHeadless("\"t\" Enter Enter Enter Enter Enter F2 F4 wait=6s",
                                 {"--printer=table.prn", "--model=sgp4"}),
            3);
  const std::vector<testing::Row> rows =
      testing::PrintedRows(testing::ReadFile(dir_.Path() / "table.prn"));
  ASSERT_GE(rows.size(), 500u);
  ExpectSgp4Rows(rows);
}

}  // namespace
}  // namespace orb
