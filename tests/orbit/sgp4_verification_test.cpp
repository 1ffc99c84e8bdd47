// The published verification of SGP4/SDP4: every element set of SGP4-VER.TLE propagated over
// the times its line names, compared with the ephemerides of tcppver.out, and the failing
// cases failing at the same time with the expected code.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4/sgp4.h"

namespace orb::orbit::sgp4 {
namespace {

#ifndef ORB21_SGP4_VERIFICATION_DIR
// The build can define this macro to name the directory that holds both published files.
#define ORB21_SGP4_VERIFICATION_DIR ""
#endif

// Both limits apply to the length of the difference vector, not to single components.
constexpr double kPositionToleranceKm = 1e-5;    // 10 mm
constexpr double kVelocityToleranceKmS = 1e-5;   // 10 mm/s

struct Case {
  std::string line1, line2;
  double start_min = 0, stop_min = 0, step_min = 0;
};

// Time in minutes from the epoch, then position x, y, z in km and velocity x, y, z in km/s.
struct Row {
  double t_min = 0;
  double v[6] = {};
};

// The cases that stop early: the first time that fails and its code. At init means the set
// is refused before any time is computed (its block repeats a stale row).
struct Failure {
  long number = 0;
  double t_min = 0;
  bool at_init = false;
  Sgp4Status status = Sgp4Status::kOk;
};

const std::vector<Failure> kFailures = {
    {22312, 494.2028672, false, Sgp4Status::kMeanEccentricityOutOfRange},
    {28350, 1560.0, false, Sgp4Status::kMeanEccentricityOutOfRange},
    {28872, 55.0, false, Sgp4Status::kDecayed},
    {29141, 440.0, false, Sgp4Status::kDecayed},
    {33333, 25.0, false, Sgp4Status::kSemiLatusRectumNegative},
    {33334, 0.0, true, Sgp4Status::kPerturbedEccentricityOutOfRange},
    {20413, 1844345.0, false, Sgp4Status::kDecayed},  // the second, far-future case
};

std::string Dir() { return ORB21_SGP4_VERIFICATION_DIR; }

bool ReadCases(std::vector<Case>& cases) {
  std::ifstream in(Dir() + "/SGP4-VER.TLE");
  if (!in) return false;
  std::string line, first;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A first line is held back until its second line arrives; a line that is neither blank, a
    // comment nor a first line is taken as the second.
    if (line[0] == '1') {
      first = line;
      continue;
    }
    // The element line fills the first 69 columns; start, stop and step in minutes follow it, so
    // the line must be at least that long.
    Case c{first, line.substr(0, 69)};
    std::istringstream rest(line.substr(69));
    rest >> c.start_min >> c.stop_min >> c.step_min;
    cases.push_back(c);
  }
  return true;
}

bool ReadBlocks(std::vector<std::pair<long, std::vector<Row>>>& blocks) {
  std::ifstream in(Dir() + "/tcppver.out");
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("xx") != std::string::npos) {
      // A header line starts with the catalogue number, and stol stops reading at the first
      // character after its digits.
      blocks.push_back({std::stol(line), {}});
      continue;
    }
    std::istringstream fields(line);
    Row r;
    if (!(fields >> r.t_min)) continue;
    for (double& v : r.v) fields >> v;
    // A row counts when all seven numbers were read; further columns are ignored.
    if (fields && !blocks.empty()) blocks.back().second.push_back(r);
  }
  return true;
}

// The times the verification run computes: the epoch, then start..stop by step (the last
// step cut to stop).
std::vector<double> Times(const Case& c) {
  // A nonzero start is moved back one step so that the first addition lands on it, while a zero
  // start is not listed twice. Start 120, stop 300, step 120 gives 0, 120, 240, 300. The step must
  // be positive for the loop to reach stop.
  std::vector<double> times{0.0};
  double t = c.start_min;
  if (std::fabs(t) > 1e-8) t -= c.step_min;
  while (t < c.stop_min) {
    t += c.step_min;
    if (t > c.stop_min) t = c.stop_min;
    times.push_back(t);
  }
  return times;
}

TEST(Sgp4VerificationTest, EveryPublishedRowWithinTenMillimetresAndErrorsWhereExpected) {
  std::vector<Case> cases;
  std::vector<std::pair<long, std::vector<Row>>> blocks;
  ASSERT_TRUE(ReadCases(cases) && ReadBlocks(blocks))
      << "the verification files of python3-sgp4 are not in '" << Dir()
      << "' (apt-get install python3-sgp4, then configure again)";
  ASSERT_EQ(cases.size(), 33u);
  // Cases and blocks are paired by position, so the counts must match here and the catalogue
  // numbers must match inside the loop.
  ASSERT_EQ(blocks.size(), cases.size());

  std::map<long, int> seen;
  int rows_checked = 0, failures_checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.line1);
    ElementSet set;
    ASSERT_TRUE(ParseElementLines(c.line1, c.line2, set));
    ASSERT_EQ(set.catalogue_number, blocks[i].first);
    const int occurrence = seen[set.catalogue_number]++;
    const Failure* failure = nullptr;
    for (const Failure& f : kFailures) {
      // Number 20413 occurs twice in the list of cases, and the failure belongs to its second
      // occurrence, for which the count before the increment is 1.
      if (f.number == set.catalogue_number && (f.number != 20413 || occurrence == 1)) failure = &f;
    }
    Sgp4Orbit orbit;
    const Sgp4Status init = InitOrbit(set, orbit);
    if (failure != nullptr && failure->at_init) {
      EXPECT_EQ(init, failure->status);
      ++failures_checked;
      continue;
    }
    ASSERT_EQ(init, Sgp4Status::kOk);
    const std::vector<Row>& rows = blocks[i].second;
    const std::vector<double> times = Times(c);
    // The output ends at the first failing time, so a block may be shorter than its schedule but
    // not longer.
    ASSERT_LE(rows.size(), times.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const Row& row = rows[k];
      SCOPED_TRACE("t = " + std::to_string(row.t_min));
      EXPECT_NEAR(row.t_min, times[k], 1e-6);
      TemeState s;
      // One orbit object serves all rows of a case in file order, so resonance integration carried
      // between calls is tested as well.
      ASSERT_EQ(Propagate(orbit, row.t_min, s), Sgp4Status::kOk);
      EXPECT_LE(std::hypot(s.x_km - row.v[0], s.y_km - row.v[1], s.z_km - row.v[2]),
                kPositionToleranceKm);
      EXPECT_LE(std::hypot(s.vx_km_s - row.v[3], s.vy_km_s - row.v[4], s.vz_km_s - row.v[5]),
                kVelocityToleranceKmS);
      ++rows_checked;
    }
    if (failure == nullptr) {
      EXPECT_EQ(rows.size(), times.size()) << "the run stops early with no failure listed";
      continue;
    }
    ASSERT_LT(rows.size(), times.size());
    // The first scheduled time without a row is the failing one: after three rows, at times[0] to
    // times[2], it is times[3].
    const double t_fail = times[rows.size()];
    EXPECT_NEAR(t_fail, failure->t_min, 1e-6);
    TemeState untouched;
    // A marker that shows whether the failing call wrote to its output.
    untouched.x_km = 1.0;
    TemeState s = untouched;
    EXPECT_EQ(Propagate(orbit, t_fail, s), failure->status);
    EXPECT_EQ(s.x_km, 1.0) << "a failed step writes nothing";
    ++failures_checked;
  }
  // Catches a listed failure that no case reached, for example through a mistyped number; the row
  // count below guards against blocks that were read as nearly empty.
  EXPECT_EQ(failures_checked, static_cast<int>(kFailures.size()));
  EXPECT_GT(rows_checked, 600);
}

}  // namespace
}  // namespace orb::orbit::sgp4
