// Element ages: orbtool list objects --age, and the warnings of predict and passes for elements
// more than 30 days from the predicted times, once per satellite.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue_commands.h"
#include "elements/element_age.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"

namespace orb::tools {

using namespace elements;
namespace {

using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::Call;
using test::kAo7;
using test::kIss;
using test::Outcome;
using test::Write;

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// ISS at epoch 2008 day 264.51782528 and AO-07 at 2025 day 350.06944444.
void ImportBoth() {
  Write("iss.tle", kIss);
  Write("ao7.tle", kAo7);
  Write("sites.csv", "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m\n"
                     "Home,0,51.5,0,0,10\n");
  // An ASSERT in a helper returns from the helper only. When this import fails, the test is marked
  // failed but the calling test goes on with whatever files there are.
  ASSERT_EQ(Call(&RunImportTle, {"iss.tle", "ao7.tle", "--objects", "OBJECTS.DAT"}).code,
            kExitOk);
  ASSERT_EQ(Call(&RunImportObservers, {"sites.csv", "--observers", "OBSERVER.DAT"}).code,
            kExitOk);
}

TEST(ElementAge, ListShowsTheAgeOfEachSatelliteAtTheTimeGiven) {
  ScratchDir dir("age_list");
  ImportBoth();
  // 2008-09-25T12:00:00 is day 269.5 of 2008.
  const Outcome text = Call(&RunList, {"objects", "OBJECTS.DAT", "--age", "--at",
                                       "2008-09-25T12:00:00"});
  // The age is the time given less the epoch: 269.5 - 264.51782528 = 4.98217472 days, shown with
  // two decimals as 4.98.
  ASSERT_EQ(text.code, kExitOk) << text.err;
  EXPECT_NE(text.out.find("  ages_at 2008-09-25T12:00:00 UTC\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  element_age_days        4.98\n"), std::string::npos) << text.out;
  // AO-07's epoch lies years after that time.
  EXPECT_NE(text.out.find("(the epoch is later)"), std::string::npos) << text.out;

  const Outcome json = Call(&RunList, {"objects", "OBJECTS.DAT", "--age", "--json",
                                       "--at=2008-12-31T00:00:00"});
  ASSERT_EQ(json.code, kExitOk) << json.err;
  EXPECT_NE(json.out.find("\"ages_at\": \"2008-12-31T00:00:00\""), std::string::npos) << json.out;
  // Day 366.0 of the leap year 2008 less the epoch day.
  EXPECT_NE(json.out.find("\"element_age_days\": 101.48"), std::string::npos) << json.out;

  // By this date both satellites are past the limit: AO-07 by day 406 - 350.07, about 56 days, and
  // ISS by more than 17 years. Hence two marks.
  const Outcome stale = Call(&RunList, {"objects", "OBJECTS.DAT", "--age", "--at",
                                        "2026-02-10T00:00:00"});
  EXPECT_EQ(Count(stale.out, "(older than 30 days)"), 2u) << stale.out;

  // Without --at, now: ORBTOOL_NOW stands in for the clock.
  ::setenv("ORBTOOL_NOW", "2025-12-16T01:40:00", 1);  // AO-07's epoch, day 350.0694...
  // 01:40 is 100 of the day's 1440 minutes, 0.0694 of a day, which is AO-07's epoch, so its age is
  // 0.00. The variable is unset right after the call so that later calls don't see the fixed time.
  const Outcome now = Call(&RunList, {"objects", "OBJECTS.DAT", "--age"});
  ::unsetenv("ORBTOOL_NOW");
  EXPECT_NE(now.out.find("  element_age_days        0.00\n"), std::string::npos) << now.out;
  // The plain listing has no ages.
  EXPECT_EQ(Call(&RunList, {"objects", "OBJECTS.DAT"}).out.find("element_age_days"),
            std::string::npos);
}

TEST(ElementAge, ListRefusesAgeOptionsItCannotUse) {
  ScratchDir dir("age_usage");
  ImportBoth();
  // In order: ages asked of observers, --at without --age, a day that February doesn't have, and
  // --at with no value after it.
  const std::vector<std::string> cases[] = {
      {"observers", "OBSERVER.DAT", "--age"},
      {"objects", "OBJECTS.DAT", "--at", "2026-01-01T00:00:00"},
      {"objects", "OBJECTS.DAT", "--age", "--at", "2026-02-30T00:00:00"},
      {"objects", "OBJECTS.DAT", "--age", "--at"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Call(&RunList, args).code, kExitBadUsage) << args.back();
  }
  ::setenv("ORBTOOL_NOW", "soon", 1);
  // A text that is no time has to end in a usage error that names the variable, not in a silent
  // fall back to the clock.
  const Outcome o = Call(&RunList, {"objects", "OBJECTS.DAT", "--age"});
  ::unsetenv("ORBTOOL_NOW");
  EXPECT_EQ(o.code, kExitBadUsage);
  EXPECT_NE(o.err.find("ORBTOOL_NOW"), std::string::npos) << o.err;
}

// Runs the built program through the shell, leaving its output in out.txt and err.txt for the
// caller to read. The path is quoted but args is not, so the shell splits it at blanks. A program
// that doesn't exit by itself, such as one ended by a signal, gives -1.
int RunTool(const std::string& args) {
  const std::string command = "'" + std::string(ORBTOOL_PATH) + "' " + args +
                              " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ElementAge, PredictAndPassesWarnOncePerSatelliteWithElementsFarFromTheTimes) {
  ScratchDir dir("age_warnings");
  ImportBoth();
  const std::string predict =
      "predict --objects OBJECTS.DAT --observers OBSERVER.DAT --observer Home --step 60 ";
  const std::string passes =
      "passes --objects OBJECTS.DAT --observers OBSERVER.DAT --observer Home --days 1 ";
  struct Case {
    std::string args;
    std::vector<std::string> warned;  // the satellites warned about
    std::vector<std::string> not_warned;
  };
  // Ages against the ISS epoch, day 264.52: 25 September is day 269, 4.5 days on; 1 November is
  // day 306, 41.5 days on; 1 August is day 214, 50.5 days before. The case with two --sat options
  // names one satellite by name and by number, and must still warn once.
  const Case cases[] = {
      {predict + "--sat ISS --count 10 --start 2008-09-25T00:00:00", {}, {"ISS"}},
      {predict + "--sat ISS --count 10 --start 2008-11-01T00:00:00", {"ISS (ZARYA"}, {}},
      // Elements whose epoch is long after the predicted times are no better.
      {predict + "--sat ISS --count 10 --start 2008-08-01T00:00:00", {"ISS (ZARYA"}, {}},
      // The last of the predicted times counts: 60 s x 50000 is about 35 days.
      {predict + "--sat ISS --count 50000 --start 2008-09-25T00:00:00", {"ISS (ZARYA"}, {}},
      {passes + "--sat ISS --sat 25544 --start 2008-11-01T00:00:00", {"ISS (ZARYA"}, {}},
      {passes + "--all --start 2025-12-20T00:00:00", {"ISS (ZARYA"}, {"AO-07"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_EQ(RunTool(c.args), 0) << ReadFile("err.txt");
    const std::string err = ReadFile("err.txt");
    // The total is checked as well as the names, so a warning about a satellite the case doesn't
    // list fails the test.
    EXPECT_EQ(Count(err, "warning: the elements of"), c.warned.size()) << err;
    for (const std::string& name : c.warned) {
      // The closing quote is part of the search: the warning must show exactly the ten characters
      // ISS (ZARYA, without the bracket that ends the full name.
      EXPECT_EQ(Count(err, "warning: the elements of \"" + name + "\""), 1u) << err;
    }
    for (const std::string& name : c.not_warned) {
      EXPECT_EQ(err.find("\"" + name), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace orb::tools
