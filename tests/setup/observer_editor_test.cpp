// SETUP OBSERVERS inside the whole program: the screen, the limits of each field, paging,
// adding and removing, and the observer file it leaves.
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
using testing::kObserverEditor;
using testing::RunHeadless;
using testing::SavedObservers;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;
using testing::ValueAt;

// Where each field's value stands in the set-up window, and its cleared width.
struct Place {
  // Column and row count from 1 inside the window; ValueAt adds 39 to the column, so column 3 is
  // screen column 42.
  int column, row, width;
};
// Each width holds the longest value the limit cases expect in that field: "-180.0000" fills the 9
// columns of the longitude, and "30000.00" the 8 of the height.
constexpr Place kDescription{3, 5, 30}, kLongitude{3, 8, 9}, kLatitude{3, 11, 8},
    kTimeZone{3, 14, 3}, kMinElevation{3, 17, 4}, kHeight{3, 20, 8}, kNumber{32, 3, 3};

// Only trailing blanks are cut, so the expected strings keep their left padding ("  1" for
// observer 1) and a blank field reads as "".
std::string Shown(const std::vector<std::string>& lines, const Place& p) {
  return ValueAt(lines, p.column, p.row, p.width);
}

// Nothing is typed into the editor here, so both the screen and the saved record show what it
// makes of a table with no observers.
TEST(ObserverEditor, ScreenOfAnEmptyTableAndItsBlankObserverSaved) {
  ScratchDir dir("observer_screen");
  ASSERT_EQ(RunHeadless(kObserverEditor + "snap=s" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(ValueAt(s, 1, 1, 36), "          SETUP OBSERVERS");
  EXPECT_EQ(ValueAt(s, 1, 2, 36), std::string(36, '_'));
  struct Label {
    int column, row;
    std::string text;
  } labels[] = {{15, 3, "OBSERVER NUMBER"},
                {3, 4, "DESCRIPTION"},
                {3, 7, "LONGITUDE (W)"},
                {3, 10, "LATITUDE (N)"},
                {3, 13, "TIME ZONE"},
                {3, 16, "MINIMUM ELEVATION"},
                {3, 19, "HEIGHT (METERS) ABOVE MSL"}};
  // Each label is read exactly as wide as its own text, so what stands to its right is not
  // compared. METERS is expected because the scratch directory holds no settings and the factory
  // ones are metric.
  for (const Label& l : labels) {
    EXPECT_EQ(ValueAt(s, l.column, l.row, static_cast<int>(l.text.size())), l.text) << l.text;
  }
  // The first hint is two characters wider than the window: whole, from two columns left of it.
  EXPECT_EQ(testing::Cells(s[21], 38, 38), "F2 = ADD OBSERVER F3 = REMOVE OBSERVER");
  EXPECT_EQ(ValueAt(s, 1, 23, 36), "    PGUP/PGDN = CHANGE OBSERVER");
  EXPECT_EQ(Shown(s, kNumber), "  1");
  EXPECT_EQ(Shown(s, kDescription), "");
  EXPECT_EQ(Shown(s, kLongitude), "  0.0000");
  EXPECT_EQ(Shown(s, kLatitude), " 0.0000");
  EXPECT_EQ(Shown(s, kTimeZone), "  0");
  EXPECT_EQ(Shown(s, kMinElevation), " 0.0");
  EXPECT_EQ(Shown(s, kHeight), "    0.00");

  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u) << "the blank observer is saved although nothing was typed";
  EXPECT_EQ(saved[0].description, "");
  EXPECT_EQ(saved[0].longitude_deg.ToDouble(), 0.0);
  EXPECT_EQ(saved[0].height_m.ToDouble(), 0.0);
}

// The hint two characters wider than the window stays whole on its row, over the shadow left of
// the window (screen columns 38 to 75, in H), and closing the editor gives back the screen
// that lay under both.
TEST(ObserverEditor, TheWideHintStaysWholeAndLeavesNothingBehind) {
  ScratchDir dir("observer_hint");
  // Three snapshots of one run: the SETUP menu before the editor opens, the editor itself, and the
  // menu again after Esc has closed it.
  ASSERT_EQ(RunHeadless("\"s\" snap=menu \"o\" snap=editor Esc snap=back Esc \"q\""), 0);
  const testing::Screen editor = testing::ReadScreen(dir.Path(), "editor");
  EXPECT_EQ(editor.Cells(38, 22, 38), "F2 = ADD OBSERVER F3 = REMOVE OBSERVER");
  EXPECT_EQ(editor.AttrRow(22, 38, 2), editor.AttrRow(22, 40, 2)) << "columns 38-39 in H";
  // Two columns left of the window, row 23 must look like row 21, which shows that the hint
  // recolours only its own row.
  EXPECT_EQ(editor.AttrRow(23, 38, 2), editor.AttrRow(21, 38, 2)) << "the shadow below";
  const testing::Screen menu = testing::ReadScreen(dir.Path(), "menu");
  const testing::Screen back = testing::ReadScreen(dir.Path(), "back");
  // Characters and attributes are compared over the whole screen, so a leftover cell of the hint
  // or the shadow anywhere fails the test.
  EXPECT_EQ(back.rows, menu.rows);
  EXPECT_EQ(back.attrs, menu.attrs);
}

TEST(ObserverEditor, EscGivesBackTheSetupMenuReadyForTheNextChoice) {
  ScratchDir dir("observer_back_to_menu");
  // The first Esc closes only the observer editor. The "s" after it is taken by the SETUP menu
  // that is open again, so it opens the satellites without going through the main menu.
  ASSERT_EQ(RunHeadless(kObserverEditor + "Esc snap=menu \"s\" snap=satellites" + kLeaveAndQuit),
            0);
  const auto menu = SnapLines(dir.Path(), "menu");
  EXPECT_FALSE(Shows(menu, "SETUP OBSERVERS")) << "the set-up window is closed";
  // The menu entry OBSERVERS contains no "SETUP OBSERVERS", so this check and the one for the
  // closed window do not contradict each other.
  EXPECT_TRUE(Shows(menu, "OBSERVERS"));
  EXPECT_TRUE(Shows(menu, "SATELLITES"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "satellites"), "SETUP SATELLITES"));
}

TEST(ObserverEditor, LabelsInNormalValuesInHighlightTheEditedFieldInDataEntry) {
  ScratchDir dir("observer_colours");
  testing::WriteCatalogues({}, {testing::Site("HOME", 10, 50, 1, 5, 30)});
  ASSERT_EQ(RunHeadless(kObserverEditor + "Down snap=s" + kLeaveAndQuit), 0);
  const testing::Screen s = testing::ReadScreen(dir.Path(), "s");
  // The default colours serve as the expected ones, since the test writes no colour settings of
  // its own.
  const ui::ColorSet colours;
  EXPECT_EQ(s.AttrAt(39 + 3, 10), colours.Normal()) << "LATITUDE (N)";
  EXPECT_EQ(s.AttrAt(39 + 3, 5), colours.Highlight()) << "the description, not edited";
  // A latitude of 50 is shown as "50.0000" in window columns 3 to 9, so column 9 holds the last
  // digit; column 10 is used only by a longer value such as "-80.0000".
  EXPECT_EQ(s.AttrAt(39 + 9, 11), colours.Highlight()) << "the latitude's last digit";
  // Down has moved from the description to the longitude. Its value " 10.0000" starts in column 3,
  // so column 8 is a decimal within the field.
  EXPECT_EQ(s.AttrAt(39 + 8, 8), colours.DataEntry()) << "the longitude being edited";
  EXPECT_EQ(s.AttrAt(39 + 1, 1), colours.Title());
  EXPECT_EQ(s.AttrAt(39 + 10, 22), colours.Highlight()) << "the keys hint";
}

TEST(ObserverEditor, EnglishMeasuresLabelTheHeightInFeet) {
  ScratchDir dir("observer_feet_label");
  // The settings file has to be there before the run, because the program reads it at start-up.
  testing::UseEnglishMeasures();
  ASSERT_EQ(RunHeadless(kObserverEditor + "snap=s" + kLeaveAndQuit), 0);
  EXPECT_EQ(ValueAt(SnapLines(dir.Path(), "s"), 3, 19, 30), "HEIGHT (FEET) ABOVE MSL");
}

// One value typed into a field of a blank observer: what the field shows and what is saved.
struct LimitCase {
  const char* name;
  // Field 1 is the description; the number also sets how many Down keys lead to the field, one
  // fewer than its value.
  int field;  // 2 longitude .. 6 height
  std::string typed;
  // The value in the units of the file: a height is in metres here even when it is typed and shown
  // in feet.
  double stored;
  std::string shown;
  bool english = false;
};

// GoogleTest finds this overload by the namespace of its argument, so it must stay beside the
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class ObserverLimits : public ::testing::TestWithParam<LimitCase> {};

// Types one value into the blank observer, takes the snapshot after Enter has accepted it, then
// leaves through the saving Esc. The shown text and the stored number are checked separately
// because they may differ by rounding.
TEST_P(ObserverLimits, StoresTheFieldRuleAndShowsIt) {
  const LimitCase& c = GetParam();
  ScratchDir dir("observer_limits");
  if (c.english) testing::UseEnglishMeasures();
  std::string keys;
  // The editor opens on the description, so field 4, the time zone, takes three Down keys.
  for (int i = 1; i < c.field; ++i) keys += "Down ";
  keys += "\"" + c.typed + "\" Enter snap=s";
  ASSERT_EQ(RunHeadless(kObserverEditor + keys + kLeaveAndQuit), 0);
  static constexpr Place kPlaces[] = {kDescription, kLongitude,    kLatitude,
                                      kTimeZone,    kMinElevation, kHeight};
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), kPlaces[c.field - 1]), c.shown);
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  const core::ObserverRecord& r = saved[0];
  // The order follows the field numbers, as in kPlaces. The leading 0 only holds the place of the
  // description, which has no number to compare, so a case must use fields 2 to 6.
  const double values[] = {0,
                           r.longitude_deg.ToDouble(),
                           r.latitude_deg.ToDouble(),
                           r.time_zone_h.ToDouble(),
                           r.minimum_elevation_deg.ToDouble(),
                           r.height_m.ToDouble()};
  ExpectStored(values[c.field - 1], c.stored);
}

// Longitude, elevation and height stop at their limits: 200 becomes 180, 95 becomes 89. Latitude
// and time zone are shifted by one turn instead: 100 - 180 = -80, 13 - 24 = -11, while 12 and -12
// stay. The latitude is shifted only once, so 300 gives 120. Heights are limited in the unit
// typed: 40000 ft becomes 30000 ft, stored as 9144 m. Shown again with 3.2808 ft to the metre,
// that reads 29999.64. Text that is no number stores 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, ObserverLimits,
    ::testing::Values(LimitCase{"longitude_200", 2, "200", 180, "180.0000"},
                      LimitCase{"longitude_minus_200", 2, "-200", -180, "-180.0000"},
                      LimitCase{"longitude_east_keeps_four_decimals", 2, "-151.2093", -151.2093,
                                "-151.2093"},
                      LimitCase{"latitude_100", 3, "100", -80, "-80.0000"},
                      LimitCase{"latitude_minus_100", 3, "-100", 80, "80.0000"},
                      LimitCase{"latitude_300_folded_once", 3, "300", 120, "120.0000"},
                      LimitCase{"time_zone_13", 4, "13", -11, "-11"},
                      LimitCase{"time_zone_minus_13", 4, "-13", 11, " 11"},
                      LimitCase{"time_zone_30", 4, "30", 6, "  6"},
                      LimitCase{"time_zone_12", 4, "12", 12, " 12"},
                      LimitCase{"time_zone_minus_12", 4, "-12", -12, "-12"},
                      LimitCase{"min_elevation_minus_5", 5, "-5", 0, " 0.0"},
                      LimitCase{"min_elevation_95", 5, "95", 89, "89.0"},
                      LimitCase{"min_elevation_45", 5, "45", 45, "45.0"},
                      LimitCase{"height_metres_40000", 6, "40000", 30000, "30000.00"},
                      LimitCase{"height_metres_minus_500", 6, "-500", -400, " -400.00"},
                      LimitCase{"height_feet_40000", 6, "40000", 30000 * 0.3048, "29999.64", true},
                      LimitCase{"height_feet_1000", 6, "1000", 304.8, "  999.99", true},
                      LimitCase{"not_a_number_two_minus", 3, "--", 0, " 0.0000"},
                      LimitCase{"not_a_number_minus_between_digits", 4, "1-2", 0, "  0"},
                      LimitCase{"not_a_number_longitude", 2, "-", 0, "  0.0000"}),
    testing::CaseName{});

// Passing over a field with Enter stores the rounded text on the screen, not the finer value that
// was loaded. All the starting values except the time zone have been chosen to change by this.
TEST(ObserverEditor, UnchangedFieldsStoreTheValuesShown) {
  ScratchDir dir("observer_unchanged");
  testing::UseEnglishMeasures();
  testing::WriteCatalogues({}, {testing::Site("HOME", 1.23456, 52.123456, 1, 5.55, 100.0)});
  // Every field visited with Enter, nothing typed.
  ASSERT_EQ(
      RunHeadless(kObserverEditor + "Enter Enter Enter Enter Enter Enter snap=s" + kLeaveAndQuit),
      0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, kLongitude), "  1.2346");
  EXPECT_EQ(Shown(s, kLatitude), "52.1235");
  EXPECT_EQ(Shown(s, kHeight), "  328.08");
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].description, "HOME");
  // ExpectStored allows about 1e-9, close enough to tell the rounded 1.2346 from the 1.23456 that
  // was loaded.
  ExpectStored(saved[0].longitude_deg.ToDouble(), 1.2346);
  ExpectStored(saved[0].latitude_deg.ToDouble(), 52.1235);
  ExpectStored(saved[0].minimum_elevation_deg.ToDouble(), 5.6);
  // 100 m shown as 328.08 ft, stored back as 328.08 x 0.3048: slightly less than before.
  ExpectStored(saved[0].height_m.ToDouble(), 328.08 * 0.3048);
  // 328.08 x 0.3048 is 99.998784, so a visit to the field lowers the height a little. The strict
  // comparison makes sure that the visit really stored something.
  EXPECT_LT(saved[0].height_m.ToDouble(), 100.0);
}

TEST(ObserverEditor, AVisitedEasternLongitudeKeepsItsFourDecimals) {
  ScratchDir dir("observer_east_visit");
  testing::WriteCatalogues({}, {testing::Site("SYDNEY", -151.20934, -33.86882, 10, 0, 58)});
  // The value "-151.2093" needs all nine columns of the field. A narrower field would lose the
  // last decimal on the screen and, as a visit stores what is shown, in the file too.
  ASSERT_EQ(RunHeadless(kObserverEditor + "Down Enter snap=s" + kLeaveAndQuit), 0);
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), kLongitude), "-151.2093");
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(saved[0].longitude_deg.ToDouble(), -151.2093);
}

TEST(ObserverEditor, EscInAFieldKeepsTheOldValueAndSaves) {
  ScratchDir dir("observer_esc_field");
  testing::WriteCatalogues({}, {testing::Site("HOME", 10, 50, 0, 0, 0)});
  // A single Esc both drops the typed 99 and leaves the editor. The second one closes the SETUP
  // menu, so no more Esc keys are needed than without typing.
  ASSERT_EQ(RunHeadless(kObserverEditor + "Down \"99\" Esc Esc \"q\""), 0);
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(saved[0].longitude_deg.ToDouble(), 10);
}

TEST(ObserverEditor, RemovingTheOnlyObserverLeavesABlankOne) {
  ScratchDir dir("observer_remove_only");
  testing::WriteCatalogues({}, {testing::Site("HOME", 10, 50, 1, 5, 30)});
  // F3 only opens the confirmation, and the Enter after it does the removal; the two snapshots
  // show the screen before and after that Enter.
  ASSERT_EQ(RunHeadless(kObserverEditor + "F3 snap=confirm Enter snap=s" + kLeaveAndQuit), 0);
  const auto confirm = SnapLines(dir.Path(), "confirm");
  EXPECT_TRUE(Shows(confirm, " *** WARNING -- WARNING -- WARNING -- WARNING *** "));
  EXPECT_TRUE(Shows(confirm, "         YOU ARE ABOUT TO DELETE AN OBSERVER."));
  EXPECT_TRUE(Shows(confirm, "PRESS <──┘  TO PROCEED..."));
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_FALSE(Shows(s, "YOU ARE ABOUT TO DELETE")) << "the confirmation is closed";
  EXPECT_EQ(Shown(s, kNumber), "  1");
  EXPECT_EQ(Shown(s, kDescription), "");
  EXPECT_EQ(Shown(s, kLongitude), "  0.0000");
  const auto saved = SavedObservers();
  // The table never becomes empty in the editor: the removed observer is replaced by a blank one,
  // and that one is saved.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].description, "");
  EXPECT_EQ(saved[0].longitude_deg.ToDouble(), 0.0);
}

TEST(ObserverEditor, EscInTheConfirmationRemovesNothingAndStaysOpen) {
  ScratchDir dir("observer_remove_esc");
  testing::WriteCatalogues({}, {testing::Observer("A", 1), testing::Observer("B", 2)});
  // This Esc is one more than kLeaveAndQuit brings, and it is used up by the confirmation. If it
  // closed the editor as well, the snapshot would show the menu instead of the window.
  ASSERT_EQ(RunHeadless(kObserverEditor + "F3 Esc snap=s" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_TRUE(Shows(s, "SETUP OBSERVERS"));
  EXPECT_FALSE(Shows(s, "YOU ARE ABOUT TO DELETE"));
  EXPECT_EQ(Shown(s, kDescription), "A");
  EXPECT_EQ(SavedObservers().size(), 2u);
}

TEST(ObserverEditor, RemovingTheLastObserverShowsTheOneBefore) {
  ScratchDir dir("observer_remove_last");
  testing::WriteCatalogues({}, {testing::Observer("A", 1), testing::Observer("B", 2)});
  // PgDn moves to observer 2 before the removal. With B gone that number lies past the end of the
  // table, so the editor has to step back to 1.
  ASSERT_EQ(RunHeadless(kObserverEditor + "PgDn F3 Enter snap=s" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, kNumber), "  1");
  EXPECT_EQ(Shown(s, kDescription), "A");
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].description, "A");
}

TEST(ObserverEditor, PagingWrapsAndKeepsTheField) {
  ScratchDir dir("observer_paging");
  testing::WriteCatalogues({}, {testing::Observer("A", 1), testing::Observer("B", 2)});
  // On the latitude of A: PgDn shows B, PgDn again wraps to A, still on the latitude.
  ASSERT_EQ(RunHeadless(kObserverEditor +
                        "Down Down PgDn snap=b PgDn snap=a \"45\" Enter "
                        "PgUp snap=up" +
                        kLeaveAndQuit),
            0);
  const auto b = SnapLines(dir.Path(), "b");
  EXPECT_EQ(Shown(b, kNumber), "  2");
  EXPECT_EQ(Shown(b, kDescription), "B");
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "a"), kNumber), "  1");
  const auto up = SnapLines(dir.Path(), "up");
  EXPECT_EQ(Shown(up, kNumber), "  2") << "PgUp from the first wraps to the last";
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].description, "A");
  ExpectStored(saved[0].latitude_deg.ToDouble(), 45);
  // B was on the screen with its latitude selected, but nothing was typed there; its 52 shows that
  // the 45 went to A alone.
  ExpectStored(saved[1].latitude_deg.ToDouble(), 52);
}

TEST(ObserverEditor, FunctionKeysAfterTypingDoNothing) {
  ScratchDir dir("observer_f_after_typing");
  testing::WriteCatalogues({}, {testing::Observer("A", 1)});
  // The X opens the entry of the description, and until Enter closes it F2 and F3 are ignored. A
  // working F2 would have left two records, a working F3 the confirmation on the screen.
  ASSERT_EQ(RunHeadless(kObserverEditor + "\"X\" F2 F3 snap=s Enter" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, kNumber), "  1");
  EXPECT_FALSE(Shows(s, "YOU ARE ABOUT TO DELETE"));
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  // The first typed character replaces the old text: the result is "X", not "AX".
  EXPECT_EQ(saved[0].description, "X");
}

TEST(ObserverEditor, F2AddsABlankObserverAtTheEnd) {
  ScratchDir dir("observer_add");
  testing::WriteCatalogues({}, {testing::Observer("B", 1)});
  // The new observer opens on its description, so the name can be typed at once. The snapshot
  // comes before the typing and shows the record still blank.
  ASSERT_EQ(RunHeadless(kObserverEditor + "F2 snap=s \"A HILL\" Enter" + kLeaveAndQuit), 0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, kNumber), "  2");
  EXPECT_EQ(Shown(s, kDescription), "");
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 2u);
  // The new record was number 2 on the screen, but it comes first in the file, because the table
  // is put in order of description by the time it is saved.
  EXPECT_EQ(saved[0].description, "A HILL") << "sorted by description";
  EXPECT_EQ(saved[1].description, "B");
}

TEST(ObserverEditor, F2WithAHundredObserversAddsNothing) {
  ScratchDir dir("observer_full");
  std::vector<core::ObserverRecord> many;
  // The names run from P100 to P199, all of one length, so their order as text is also their order
  // as numbers and sorting moves none of them.
  for (int i = 0; i < 100; ++i) many.push_back(testing::Observer("P" + std::to_string(100 + i), i));
  testing::WriteCatalogues({}, many);
  ASSERT_EQ(RunHeadless(kObserverEditor + "F2 snap=s" + kLeaveAndQuit), 0);
  // A refused F2 also leaves the display alone: it stays on observer 1 instead of going to a
  // number 101.
  EXPECT_EQ(Shown(SnapLines(dir.Path(), "s"), kNumber), "  1");
  EXPECT_EQ(SavedObservers().size(), 100u);
}

TEST(ObserverEditor, EqualDescriptionsBothSurviveTheSort) {
  ScratchDir dir("observer_sort");
  // The two SAME entries differ in longitude, 1 and 3, which is how the test can tell that neither
  // was lost or doubled.
  testing::WriteCatalogues({}, {testing::Observer("ZED", 0), testing::Observer("SAME", 1),
                                testing::Observer("ALPHA", 2), testing::Observer("SAME", 3)});
  // Opening the editor and leaving it again is enough to sort the file; no edit is needed.
  ASSERT_EQ(RunHeadless(kObserverEditor + kLeaveAndQuit), 0);
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 4u);
  std::vector<std::string> names;
  std::vector<double> same_longitudes;
  for (const auto& r : saved) {
    names.push_back(r.description);
    if (r.description == "SAME") same_longitudes.push_back(r.longitude_deg.ToDouble());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "SAME", "SAME", "ZED"}));
  // The order of equal descriptions is left open, so the longitudes are sorted before they are
  // compared.
  std::sort(same_longitudes.begin(), same_longitudes.end());
  EXPECT_EQ(same_longitudes, (std::vector<double>{1, 3}));
}

TEST(ObserverEditor, HelpOnAFieldStaysOnIt) {
  ScratchDir dir("observer_help");
  testing::WriteCatalogues({}, {testing::Observer("A", 1)});
  // F1 on the latitude (no help file: the viewer says so or shows nothing), then the value typed
  // still goes to the latitude.
  ASSERT_EQ(RunHeadless(kObserverEditor + "Down Down F1 Esc \"33\" Enter" + kLeaveAndQuit), 0);
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(saved[0].latitude_deg.ToDouble(), 33);
}

TEST(ObserverEditor, SavedFileListsTheValuesShown) {
  ScratchDir dir("observer_orbtool");
  // Each Enter accepts a value and goes on to the next field, so the six values fill the record
  // from top to bottom without a Down key.
  ASSERT_EQ(RunHeadless(kObserverEditor +
                        "\"HOME\" Enter \"-151.2093\" Enter \"-33.8688\" Enter "
                        "\"10\" Enter \"5\" Enter \"58\" Enter snap=s" +
                        kLeaveAndQuit),
            0);
  const auto s = SnapLines(dir.Path(), "s");
  EXPECT_EQ(Shown(s, kLongitude), "-151.2093");
  EXPECT_EQ(Shown(s, kLatitude), "-33.8688");
  int code = 0;
  // The file is read by a separate program here, not by the loader that SavedObservers uses in the
  // other tests. A code of 0 means that the tool started and ended normally; -1 would mean that it
  // could not be started.
  const std::string listed = testing::OrbtoolList("observers", "OBSERVER.DAT", code);
  EXPECT_EQ(code, 0) << listed;
  EXPECT_NE(listed.find("HOME"), std::string::npos) << listed;
  for (const char* value : {"-151.2093", "-33.8688", "10", "5", "58"}) {
    EXPECT_NE(listed.find(value), std::string::npos) << value << "\n" << listed;
  }
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// Time zones of quarter and half hours, and longitudes written with E or W: typed into a blank
// observer, what the field shows (read as wide as such values run) and what is saved.
struct TypedCase {
  const char* name;
  int field;  // 2 longitude, 4 time zone
  std::string typed;
  // West is positive in the file, so a longitude typed with E is stored as negative: 0.1E gives
  // -0.1.
  double stored;
  // Whole-hour zones are padded to three characters ("  5"), while zones with a fraction start at
  // the first column of the field ("5.5").
  std::string shown;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class ObserverWorldForms : public ::testing::TestWithParam<TypedCase> {};

// Works like StoresTheFieldRuleAndShowsIt, but reads the row wider and knows only two fields: a
// field other than 2 is taken as the time zone when the row and the stored value are chosen.
TEST_P(ObserverWorldForms, StoresAsTypedAndShowsIt) {
  const TypedCase& c = GetParam();
  ScratchDir dir("observer_world_forms");
  std::string keys;
  for (int i = 1; i < c.field; ++i) keys += "Down ";
  keys += "\"" + c.typed + "\" Enter snap=s";
  ASSERT_EQ(RunHeadless(kObserverEditor + keys + kLeaveAndQuit), 0);
  const int row = c.field == 2 ? 8 : 14;
  // Twelve columns are read because the three of kTimeZone would cut "12.75" to "12."; the blanks
  // behind a shorter value are trimmed.
  EXPECT_EQ(ValueAt(SnapLines(dir.Path(), "s"), 3, row, 12), c.shown);
  const auto saved = SavedObservers();
  ASSERT_EQ(saved.size(), 1u);
  ExpectStored(c.field == 2 ? saved[0].longitude_deg.ToDouble() : saved[0].time_zone_h.ToDouble(),
               c.stored);
}

// Zones with a fraction are kept up to 13.75 in these cases, though a whole 13 wraps. Beyond the
// range they move by a day: 14.5 - 24 = -9.5 and -12.5 + 24 = 11.5. The letter sets the sign
// before the limit applies, so 200E becomes -200 and then -180. A minus sign together with a
// letter, or a letter alone, is no number and stores 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, ObserverWorldForms,
    ::testing::Values(TypedCase{"zone_india", 4, "5.5", 5.5, "5.5"},
                      TypedCase{"zone_newfoundland", 4, "-3.5", -3.5, "-3.5"},
                      TypedCase{"zone_nepal", 4, "5.75", 5.75, "5.75"},
                      TypedCase{"zone_chatham", 4, "12.75", 12.75, "12.75"},
                      TypedCase{"zone_chatham_summer", 4, "13.75", 13.75, "13.75"},
                      TypedCase{"zone_marquesas", 4, "-9.5", -9.5, "-9.5"},
                      TypedCase{"zone_half_beyond_14", 4, "14.5", -9.5, "-9.5"},
                      TypedCase{"zone_half_below_minus_12", 4, "-12.5", 11.5, "11.5"},
                      TypedCase{"zone_whole_plus_sign", 4, "+5", 5, "  5"},
                      TypedCase{"longitude_east", 2, "0.1E", -0.1, " -0.1000"},
                      TypedCase{"longitude_east_lower_case", 2, "151.2093e", -151.2093,
                                "-151.2093"},
                      TypedCase{"longitude_west", 2, "105.27W", 105.27, "105.2700"},
                      TypedCase{"longitude_west_lower_case", 2, "74w", 74, " 74.0000"},
                      TypedCase{"longitude_east_beyond_180", 2, "200E", -180, "-180.0000"},
                      TypedCase{"longitude_sign_and_letter", 2, "-0.1E", 0, "  0.0000"},
                      TypedCase{"longitude_letter_alone", 2, "W", 0, "  0.0000"}),
    testing::CaseName{});

// A longer zone, then the whole-hour zone of the next observer: the row is as the whole-hour
// zone alone leaves it, characters and colours, and a visit keeps 5.75 as it is.
TEST(ObserverEditor, AQuarterHourZoneLeavesNothingBehindForTheNextObserver) {
  ScratchDir dir("observer_zone_rows");
  testing::WriteCatalogues({}, {testing::Site("A", -85.3, 27.7, 12.75, 5, 1300),
                                testing::Site("B", 0, 51.5, 1, 5, 46)});
  ASSERT_EQ(RunHeadless(kObserverEditor + "snap=a PgDn snap=b" + kLeaveAndQuit), 0);
  // The second run gives the reference picture: B alone, with no longer zone shown before it. It
  // replaces the catalogue but uses another snapshot name, so the pictures of the first run remain
  // for the comparison.
  testing::WriteCatalogues({}, {testing::Site("B", 0, 51.5, 1, 5, 46)});
  ASSERT_EQ(RunHeadless(kObserverEditor + "snap=alone" + kLeaveAndQuit), 0);
  const testing::Screen a = testing::ReadScreen(dir.Path(), "a");
  const testing::Screen b = testing::ReadScreen(dir.Path(), "b");
  const testing::Screen alone = testing::ReadScreen(dir.Path(), "alone");
  // Screen column 42 is window column 3, where the zone starts. "12.75" runs two columns past the
  // usual three, and those are the cells that paging to B must clear.
  EXPECT_EQ(a.Cells(42, 14, 6), "12.75 ");
  EXPECT_EQ(b.Cells(40, 14, 36), alone.Cells(40, 14, 36));
  EXPECT_EQ(b.AttrRow(14, 40, 36), alone.AttrRow(14, 40, 36));
  EXPECT_EQ(b.Cells(42, 14, 3), "  1");

  testing::WriteCatalogues({}, {testing::Site("N", -85.3, 27.7, 5.75, 5, 1300)});
  ASSERT_EQ(RunHeadless(kObserverEditor + "Enter Enter Enter Enter Enter Enter" + kLeaveAndQuit), 0);
  // An exact comparison is possible because 5.75 has an exact binary form. Storing only the three
  // columns of a whole-hour zone would have changed the value.
  EXPECT_EQ(SavedObservers().at(0).time_zone_h.ToDouble(), 5.75);
}

}  // namespace
}  // namespace orb
