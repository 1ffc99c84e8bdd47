// SETUP SATELLITES inside the whole program: the screen, a new satellite's defaults, the limits
// of each field, the sort by name, and the files it leaves (also when a save fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "support/cases.h"

namespace orb {
namespace {

using testing::ExpectStored;
using testing::kLeaveAndQuit;
using testing::kSatelliteEditor;
using testing::RunHeadless;
using testing::SavedObjects;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;
using testing::ValueAt;

// Where each field's value stands in the set-up window and the width shown there.
struct Place {
  int column, row, width;
};
// Entry order is field order, so field n is at index n - 1: field 4, the epoch day, is index 3,
// {14, 7, 13}, one row under its label at {14, 6}. A field moved in the set-up window needs its
// entry changed here as well as its label in the first test.
constexpr Place kPlaces[] = {{2, 5, 10},  {24, 5, 7},   {2, 7, 4},   {14, 7, 13}, {2, 9, 11},
                             {2, 11, 9},  {20, 11, 10}, {2, 13, 11}, {2, 15, 10}, {20, 15, 10},
                             {2, 17, 11}, {2, 19, 5},   {2, 21, 11}};
constexpr Place kNumber{30, 3, 3};

// Fields count from 1 to 13; 0 or 14 would read outside kPlaces. The expected texts keep leading
// blanks but have no trailing ones, so a number's padding is part of what is compared.
std::string Shown(const std::vector<std::string>& lines, int field) {
  const Place& p = kPlaces[field - 1];
  return ValueAt(lines, p.column, p.row, p.width);
}

// Numbers match those of Shown, so one field number picks both the place on the screen and the
// saved member. Field 1, the name, has no numeric value and falls to the default's 0, as would a
// field missing from the switch.
double FieldValue(const core::ObjectRecord& r, int field) {
  switch (field) {
    case 2:
      return r.catalogue_number.ToDouble();
    case 3:
      return r.epoch_year;
    case 4:
      return r.epoch_day.ToDouble();
    case 5:
      return r.decay_rate.ToDouble();
    case 6:
      return r.inclination_deg.ToDouble();
    case 7:
      return r.right_ascension_deg.ToDouble();
    case 8:
      return r.eccentricity.ToDouble();
    case 9:
      return r.argument_of_perigee_deg.ToDouble();
    case 10:
      return r.mean_anomaly_deg.ToDouble();
    case 11:
      return r.mean_motion_rev_per_day.ToDouble();
    case 12:
      return r.revolution_number.ToDouble();
    case 13:
      return r.base_frequency_mhz.ToDouble();
    default:
      return 0;
  }
}

// Gives field - 1 presses, so from the first field Downs(4) is "Down Down Down " and Downs(1) is
// empty. The blank after each key lets the next key be appended directly. Started from another
// field it works as a relative move.
std::string Downs(int field) {
  std::string keys;
  for (int i = 1; i < field; ++i) keys += "Down ";
  return keys;
}

TEST(SatelliteEditor, ScreenAndTheNewSatelliteOfAnEmptyTable) {
  ScratchDir dir("satellite_screen");
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "snap=s" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  // An assertion that ends the test, because the checks below pick rows out of the snapshot.
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(ValueAt(s, 1, 1, 36), "          SETUP SATELLITES");
  EXPECT_EQ(ValueAt(s, 1, 2, 36), std::string(36, '_'));
  struct Label {
    int column, row;
    std::string text;
  } labels[] = {{10, 3, "OBJECT FILE NUMBER"}, {2, 4, "NAME"},
                {24, 4, "CATALOG #"},          {2, 6, "EPOCH YEAR"},
                {14, 6, "EPOCH DAY"},          {2, 8, "DECAY RATE"},
                {2, 10, "INCLINATION"},        {20, 10, "RIGHT ASCENSION"},
                {2, 12, "ECCENTRICITY"},       {2, 14, "ARG. OF PERIGEE"},
                {20, 14, "MEAN ANOMALY"},      {2, 16, "MEAN MOTION"},
                {2, 18, "REVOLUTION #"},       {2, 20, "BASE FREQUENCY (MHZ)"}};
  // Each label is read exactly as wide as its text, so a neighbour on the same row stays out of
  // the comparison: NAME takes 4 columns from column 2 and never reaches CATALOG # at column 24.
  for (const Label& l : labels) {
    EXPECT_EQ(ValueAt(s, l.column, l.row, static_cast<int>(l.text.size())), l.text) << l.text;
  }
  EXPECT_EQ(ValueAt(s, 1, 22, 36), "F2 = ADD OBJECT  F3 = REMOVE OBJECT");
  EXPECT_EQ(ValueAt(s, 1, 23, 36), "     PGUP/PGDN = CHANGE OBJECT");
  EXPECT_EQ(ValueAt(s, kNumber.column, kNumber.row, kNumber.width), "1");
  // The new satellite's defaults, as shown when it becomes current.
  const char* shown[] = {"",           "      0",    "1990",        "  1.000000000",
                         "0.00000000", "  0.00000",  "  0.000000",  "0.00000000",
                         "  0.000000", "  0.000000", " 1.00000000", "    1",
                         "   0.000000"};
  for (int field = 1; field <= 13; ++field) {
    EXPECT_EQ(Shown(s, field), shown[field - 1]) << "field " << field;
  }
  // No field was typed into, yet leaving the editor writes one record: opening it on an empty
  // table is enough to create the satellite. The saved values are checked apart from the screen,
  // which shows rounded and padded text.
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "");
  EXPECT_EQ(saved[0].epoch_year, 1990);
  EXPECT_EQ(saved[0].epoch_day.ToDouble(), 1.0);
  EXPECT_EQ(saved[0].mean_motion_rev_per_day.ToDouble(), 1.0);
  EXPECT_EQ(saved[0].revolution_number.ToDouble(), 1.0);
  EXPECT_EQ(saved[0].base_frequency_mhz.ToDouble(), 0.0);
}

// One value typed into a field of a new satellite: what the field shows and what is saved.
struct LimitCase {
  const char* name;
  int field;  // 2 catalogue number .. 13 base frequency
  // Left empty, this stands for a field cleared with Ctrl+X, not for a field left alone.
  std::string typed;
  double stored;
  // Compared with its leading blanks: a catalogue number of 0 is six blanks and a 0, while the
  // epoch year is expected without padding.
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of LimitCase.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class SatelliteLimits : public ::testing::TestWithParam<LimitCase> {};

// Follows one value to both of its ends. For epoch_day_366_5 the keys are three Downs, "366.5" and
// Enter; the window must then show 365.999999900 and the saved record must hold 365.9999999.
TEST_P(SatelliteLimits, StoresTheLimitedValueAndShowsIt) {
  const LimitCase& c = GetParam();
  ScratchDir dir("satellite_limits");
  // Quotes make the script type the text instead of reading it as key names. An empty text would
  // type nothing and leave the default, 1990 for the year or 1.0 for the mean motion, so Ctrl+X is
  // pressed in its place.
  const std::string typed = c.typed.empty() ? "Ctrl+X" : "\"" + c.typed + "\"";
  // The snapshot comes after Enter, when the field shows the limited value and no longer the typed
  // text.
  ASSERT_EQ(
      RunHeadless(kSatelliteEditor + Downs(c.field) + typed + " Enter snap=s" + kLeaveAndQuit), 0);
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), c.field), c.shown);
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(FieldValue(saved[0], c.field), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SatelliteLimits,
    ::testing::Values(LimitCase{"catalogue_six_digits", 2, "123456", 123456, " 123456"},
                      LimitCase{"catalogue_above_999999", 2, "1000000", 999999, " 999999"},
                      LimitCase{"catalogue_negative", 2, "-5", 0, "      0"},
                      LimitCase{"epoch_year_two_digits", 3, "90", 0, "0"},
                      LimitCase{"epoch_year_2105", 3, "2105", 0, "0"},
                      LimitCase{"epoch_year_2026_kept", 3, "2026", 2026, "2026"},
                      LimitCase{"epoch_year_2005_kept", 3, "2005", 2005, "2005"},
                      LimitCase{"epoch_year_1987_kept", 3, "1987", 1987, "1987"},
                      LimitCase{"epoch_year_1957_kept", 3, "1957", 1957, "1957"},
                      LimitCase{"epoch_year_2099_kept", 3, "2099", 2099, "2099"},
                      LimitCase{"epoch_year_1956", 3, "1956", 0, "0"},
                      LimitCase{"epoch_year_empty", 3, "", 0, "0"},
                      LimitCase{"epoch_day_366_5", 4, "366.5", 365.9999999, "365.999999900"},
                      LimitCase{"epoch_day_366_stays", 4, "366", 366, "366.000000000"},
                      LimitCase{"epoch_day_negative", 4, "-1", 0, "  0.000000000"},
                      LimitCase{"decay_minus_12", 5, "-12", -9.9999999, "-9.99999990"},
                      LimitCase{"decay_12", 5, "12", 9.9999999, " 9.99999990"},
                      LimitCase{"inclination_200", 6, "200", 180, "180.00000"},
                      LimitCase{"right_ascension_400", 7, "400", 360, "360.000000"},
                      LimitCase{"eccentricity_10_stays", 8, "10", 10, "10.00000000"},
                      LimitCase{"eccentricity_10_5", 8, "10.5", 9.999999, "9.99999900"},
                      LimitCase{"argument_of_perigee_minus_1", 9, "-1", 0, "  0.000000"},
                      LimitCase{"mean_anomaly_361", 10, "361", 360, "360.000000"},
                      LimitCase{"mean_motion_0", 11, "0", 0.001, " 0.00100000"},
                      LimitCase{"mean_motion_empty", 11, "", 0.001, " 0.00100000"},
                      LimitCase{"mean_motion_21", 11, "21", 20, "20.00000000"},
                      LimitCase{"revolution_negative", 12, "-5", 0, "    0"},
                      LimitCase{"base_frequency_10000", 13, "10000", 9999.999999, "9999.999999"},
                      LimitCase{"base_frequency_not_a_number", 13, "1-4", 0, "   0.000000"}),
    testing::CaseName{});

// Enter on the catalogue number with nothing typed still takes the field through its editing,
// which must not cut or limit a six-digit number.
TEST(SatelliteEditor, AnImportedCatalogueNumberSurvivesAVisit) {
  ScratchDir dir("satellite_catalogue_visit");
  testing::WriteCatalogues({testing::Satellite("BIG", 123456)}, {});
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "Down Enter snap=s" + kLeaveAndQuit), 0);
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), 2), " 123456");
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].catalogue_number.ToDouble(), 123456.0);
  EXPECT_EQ(saved[0].epoch_year, 2026);
}

// Both values start with more decimals than their fields hold. The epoch day keeps nine, so
// 355.1234567891 becomes 355.123456789; the mean motion keeps eight, so 15.123456789 rounds to
// 15.12345679.
TEST(SatelliteEditor, VisitedFieldsTakeThePrecisionTheyAreEditedWith) {
  ScratchDir dir("satellite_precision");
  core::ObjectRecord r = testing::LowOrbit("ISS");
  r.mean_motion_rev_per_day = 15.123456789;
  r.epoch_day = 355.1234567891;
  testing::WriteCatalogues({r}, {});
  // Down to the epoch day, Enter on it, then Down to the mean motion and Enter.
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "Down Down Down Enter " + Downs(8) + "Enter snap=s" +
                        kLeaveAndQuit),
            0);
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(saved[0].epoch_day.ToDouble(), 355.123456789);
  ExpectStored(saved[0].mean_motion_rev_per_day.ToDouble(), 15.12345679);
  ExpectStored(saved[0].inclination_deg.ToDouble(), 51.64);  // not visited: kept as it was
}

TEST(SatelliteEditor, DecayRateAndFrequencyAreShownNarrowerThanEdited) {
  ScratchDir dir("satellite_widths");
  core::ObjectRecord r = testing::LowOrbit("ISS", 437.8);
  r.decay_rate = -0.00012345;
  testing::WriteCatalogues({r}, {});
  // Downs(5) reaches the decay rate, Enter accepts it and moves on to field 6, and the seven
  // presses of Downs(8) end on field 13, the base frequency. The two snapshots show both fields
  // before and after that visit.
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "snap=entry " + Downs(5) + "Enter " + Downs(8) +
                        "Enter snap=after" + kLeaveAndQuit),
            0);
  const auto entry = SnapLines(dir.Path(), "entry");
  // Read 12 columns wide although the text takes 11, so a character left behind it would make the
  // comparison fail.
  EXPECT_EQ(ValueAt(entry, 2, 9, 12), "-0.00012345");
  EXPECT_EQ(ValueAt(entry, 2, 21, 12), " 437.800000") << "11 wide over the 7 cleared";
  const auto after = SnapLines(dir.Path(), "after");
  EXPECT_EQ(ValueAt(after, 2, 9, 12), "-0.00012345");
  EXPECT_EQ(ValueAt(after, 2, 21, 12), " 437.800000");
}

TEST(SatelliteEditor, NamesAreTenCharactersAndEqualNamesBothSurviveTheSort) {
  ScratchDir dir("satellite_sort");
  testing::WriteCatalogues({testing::Satellite("ZARYA", 1), testing::Satellite("SAME", 2),
                            testing::Satellite("AO-7", 3), testing::Satellite("SAME", 4)},
                           {});
  // A new satellite named with more than 10 characters typed: each one past the tenth takes
  // the place of the last.
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "F2 \"METEOR M2-3 EXTRA\" Enter snap=s" + kLeaveAndQuit),
            0);
  const auto s = SnapLines(dir.Path(), "s");
  // F2 puts the new satellite after the four in the file, and it still has number 5 here: the sort
  // has not run yet. In the saved file the same satellite is second.
  EXPECT_EQ(ValueAt(s, kNumber.column, kNumber.row, kNumber.width), "5");
  // The first ten characters typed are "METEOR M2-". Then 3, the blank, E, X, T, R and A each
  // replace the tenth, which leaves the final A.
  EXPECT_EQ(Shown(s, 1), "METEOR M2A");
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 5u);
  std::vector<std::string> names;
  std::vector<double> same_numbers;
  for (const auto& o : saved) {
    names.push_back(o.name);
    if (o.name == "SAME") same_numbers.push_back(o.catalogue_number.ToDouble());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"AO-7", "METEOR M2A", "SAME", "SAME", "ZARYA"}));
  // Which of the two equal names comes first is left open; what counts is that catalogue numbers 2
  // and 4 are both still there.
  std::sort(same_numbers.begin(), same_numbers.end());
  EXPECT_EQ(same_numbers, (std::vector<double>{2, 4}));
}

TEST(SatelliteEditor, RemovalAsksWithItsOwnTexts) {
  ScratchDir dir("satellite_remove");
  testing::WriteCatalogues({testing::Satellite("A", 1), testing::Satellite("B", 2)}, {});
  // F3 acts on the current satellite, here the first one, A. Enter in the question confirms, after
  // which B is the one shown and the one saved.
  ASSERT_EQ(RunHeadless(kSatelliteEditor + "F3 snap=confirm Enter snap=s" + kLeaveAndQuit), 0);
  const auto confirm = SnapLines(dir.Path(), "confirm");
  EXPECT_TRUE(Shows(confirm, "          YOU ARE ABOUT TO DELETE AN OBJECT."));
  EXPECT_TRUE(Shows(confirm, "PRESS <──┘  TO PROCEED WITH THIS."));
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), 1), "B");
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "B");
}

// A save that fails: the file error dialog, and ESC there leaves the old file whole.
TEST(SatelliteEditor, AFailedSaveGoesThroughTheDialogAndKeepsTheOldFile) {
  ScratchDir dir("satellite_save_fails");
  testing::WriteCatalogues({testing::Satellite("A", 1), testing::Satellite("B", 2)}, {});
  // Taken before the program runs, so the comparison at the end covers every byte and not just the
  // decoded records.
  const auto before = testing::ReadBytes("OBJECTS.DAT");
  app::Program program;
  int writes = 0;
  // Called for each file step; 0 lets the step go on and another value makes it fail with that
  // error. The path is searched for the name, not compared whole, so a longer path that contains
  // it counts too.
  program.platform.file_faults = [&writes](platform::FileStep step, const std::string& path) {
    if (step != platform::FileStep::kWrite || path.find("OBJECTS.DAT") == std::string::npos) {
      return 0;
    }
    // Failing on the second write means that one record has already gone out, the case in which
    // writing straight over the old file would damage it.
    return ++writes == 2 ? 101 : 0;  // the second record cannot be written
  };
  // The first Esc leaves the editor and starts the save, the second gives up in the dialog, and
  // the third leaves the SETUP menu so that q can quit.
  ASSERT_EQ(testing::RunHeadless(program, kSatelliteEditor + "\"C\" Enter Esc snap=dialog Esc "
                                                             "snap=back Esc \"q\""),
            0);
  const auto dialog = SnapLines(dir.Path(), "dialog");
  EXPECT_TRUE(Shows(dialog, " *** ATTENTION - A PROBLEM EXISTS *** "));
  EXPECT_TRUE(Shows(dialog, "The disk you are trying to use is full"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "back"), "SETUP")) << "back in the menu";
  EXPECT_EQ(testing::ReadBytes("OBJECTS.DAT"), before) << "the old file is whole";
  for (const std::string& name : testing::DirectoryNames(dir.Path())) {
    EXPECT_EQ(name.find(".orb21-"), std::string::npos) << "no temporary file left: " << name;
  }
}

TEST(SatelliteEditor, ASaveRetriedAfterTheDialogWritesEverything) {
  ScratchDir dir("satellite_save_retried");
  testing::WriteCatalogues({testing::Satellite("A", 1)}, {});
  app::Program program;
  int writes = 0;
  program.platform.file_faults = [&writes](platform::FileStep step, const std::string& path) {
    if (step != platform::FileStep::kWrite || path.find("OBJECTS.DAT") == std::string::npos) {
      return 0;
    }
    // Just the first write fails. The count goes on across the retry, so the write repeated after
    // Enter in the dialog is number 2 or later and passes.
    return ++writes == 1 ? 101 : 0;
  };
  // Enter in the dialog tries the write again.
  ASSERT_EQ(testing::RunHeadless(program, kSatelliteEditor + "\"Z\" Enter Esc Enter Esc \"q\""), 0);
  const auto saved = SavedObjects();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Z");
}

TEST(SatelliteEditor, SavedFileListsTheValuesShown) {
  ScratchDir dir("satellite_orbtool");
  // The second Enter after the epoch day passes over the decay rate, which keeps its default; the
  // next text typed is the inclination.
  ASSERT_EQ(RunHeadless(kSatelliteEditor +
                        "\"ISS\" Enter \"25544\" Enter \"2026\" Enter "
                        "\"355.51234567\" Enter Enter \"51.6416\" Enter "
                        "\"247.4627\" Enter \"0.0006703\" Enter snap=s" +
                        kLeaveAndQuit),
            0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, 4), "355.512345670");
  EXPECT_EQ(Shown(s, 8), "0.00067030");
  int code = 0;
  // The file is read back by orbtool here instead of SavedObjects, so the saved values are checked
  // through the listing another program makes of them.
  const std::string listed = testing::OrbtoolList("objects", "OBJECTS.DAT", code);
  EXPECT_EQ(code, 0) << listed;
  // Values are looked for as typed, without the padding and added zeros of the screen:
  // 355.51234567 also matches a listing that prints 355.512345670.
  for (const char* value :
       {"ISS", "25544", "2026", "355.51234567", "51.6416", "247.4627", "0.0006703"}) {
    EXPECT_NE(listed.find(value), std::string::npos) << value << "\n" << listed;
  }
}

}  // namespace
}  // namespace orb
