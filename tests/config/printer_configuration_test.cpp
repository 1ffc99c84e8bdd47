/*
 * Drives the printer code screen through the whole program with key scripts, then compares screen
 * snapshots, the bytes of SYSTEM.DEF and the record left in memory. A test makes its ScratchDir
 * first, because settings, help text and snapshots are found in that directory; any starting
 * settings must be written before the run. In the scripts Enter stores a field and moves on, Esc
 * in a field brings up the closing question, and there Enter means Y and Esc drops the changes. A
 * run ends with kQuit and must return 0, so a script that leaves the program on another screen
 * fails at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_run.h"
#include "support/program_run.h"
#include "support/records.h"

namespace orb {
namespace {

using testing::AttrInWindow;
using testing::InWindow;
using testing::kColours;
using testing::kQuit;
using testing::kToPrinter;
using testing::ReadBytes;
using testing::ReadScreen;
using testing::ReadSettingsFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

// Window column of a code's first character; InWindow adds 3, so it is screen column 27. The label
// before it fills window columns 1 to 23.
constexpr int kCodeColumn = 24;
// The window rows of fields 1..8.
constexpr int kFieldRows[] = {0, 6, 7, 9, 10, 12, 13, 15, 17};

// Built byte by byte so that a zero is kept: Bytes({0}) is a string of length one, distinct from
// the empty sequence.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(PrinterConfiguration, ScreenShowsEverySequence) {
  ScratchDir dir("printer_screen");
  core::SystemDefaults d = core::FactorySystemDefaults();
  // One sequence is emptied so that the screen also has to show the form without bytes, "//".
  d.bold_off = "";
  testing::WriteSettings(d);
  // The first Esc leaves field 1, the second answers the question by ignoring changes, and kQuit
  // then leaves the menu and the program.
  ASSERT_EQ(RunHeadless(kToPrinter + "snap=open Esc Esc" + kQuit), 0);
  const auto s = ReadScreen(dir.Path(), "open");
  EXPECT_TRUE(s.ShowsOnRow("P R I N T E R   C O N F I G U R A T I O N", 2));
  EXPECT_EQ(InWindow(s, 1, 2, 75), std::string(75, '_'));
  EXPECT_EQ(InWindow(s, 1, 3, 34), "      FUNCTION       \xB3      CODE  ");
  EXPECT_EQ(InWindow(s, 1, 4, 75), std::string(75, '\xC4'));
  // Labels are 24 characters long, one more than the 23 columns they keep, since the code starts
  // on their last blank.
  struct Row {
    int field;
    std::string label, code;
  } rows[] = {
      {1, " 12 CPI           ON \xB3  ", "/27/77/"},
      {2, " 12 CPI          OFF \xB3  ", "/27/80/"},
      {3, " DOUBLE WIDTH     ON \xB3  ", "/27/87/1/"},
      {4, " DOUBLE WIDTH    OFF \xB3  ", "/27/87/0/"},
      {5, " BOLD (ENHANCED)  ON \xB3  ", "/27/69/"},
      {6, " BOLD (ENHANCED) OFF \xB3  ", "//"},
      {7, " FORM FEED           \xB3  ", "/12/"},
      {8, " RESET               \xB3  ", "/27/64/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    const int row = kFieldRows[r.field];
    EXPECT_EQ(InWindow(s, 1, row, 23), r.label.substr(0, 23)) << "its last blank is the code's";
    // One cell more than the code is read, so that leftover text right behind it would show up.
    EXPECT_EQ(InWindow(s, kCodeColumn, row, static_cast<int>(r.code.size()) + 1), r.code + " ");
    // Field 1 is being edited on arrival; the others are shown in H.
    EXPECT_EQ(AttrInWindow(s, kCodeColumn, row),
              r.field == 1 ? kColours.DataEntry() : kColours.Highlight());
  }
  // ShowsOnRow counts rows of the whole screen, so its row 24 is row 23 inside the window.
  EXPECT_TRUE(s.ShowsOnRow("PRESS <\xC4\xD9 TO ACCEPT CODE", 23));
  EXPECT_TRUE(s.ShowsOnRow("PRESS \x18\x19 PGUP/PGDN TO SELECT PARAMETER,  ESC TO QUIT", 24));
}

// What a text typed into field 1 stores (12 CPI on); the other sequences stay.
TEST(PrinterConfiguration, TypedCodesAreStoredAsBytes) {
  struct Case {
    std::string keys;
    std::string bytes;
  } cases[] = {
      {"\"27/15\"", Bytes({27, 15})},
      {"Ctrl+X", ""},  // an empty field
      {"\"///\"", ""},
      {"\"/0/\"", Bytes({0})},
      {"\"300\"", Bytes({44})},
      {"\"1234/5\"", Bytes({123, 5})},
      {"\"/27/77/\"", Bytes({27, 77})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("printer_typed");
    // Enter stores field 1 and moves to field 2, Esc there asks the question, and the last Enter
    // says Y, which writes the file.
    ASSERT_EQ(RunHeadless(kToPrinter + c.keys + " Enter Esc Enter" + kQuit), 0);
    const core::SystemDefaults kept = ReadSettingsFile();
    EXPECT_EQ(kept.cpi12_on, c.bytes);
    // Field 2 is where Esc was pressed, so this also shows that leaving a field that way does not
    // alter it. No settings file was prepared: the values are those the program starts with.
    EXPECT_EQ(kept.cpi12_off, Bytes({27, 80}));
    EXPECT_EQ(kept.reset, Bytes({27, 64}));
    EXPECT_EQ(kept.form_feed, Bytes({12}));
  }
}

// The field keeps the text as typed until it is entered again, when the bytes are shown.
TEST(PrinterConfiguration, TypedTextStaysUntilTheFieldIsEnteredAgain) {
  struct Case {
    std::string keys;
    std::string typed_shown, entered_shown;
  } cases[] = {
      {"\"27/15\"", "27/15", "/27/15/"},
      {"Ctrl+X", "", "//"},
      {"\"0300\"", "0300", "/30/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("printer_shown");
    // Up returns from field 2 to field 1, and that second entry is what turns the typed text into
    // its stored form. "0300" keeps its first three digits, 030, and comes back as "/30/".
    ASSERT_EQ(RunHeadless(kToPrinter + c.keys + " Enter snap=left Up snap=again Esc Esc" + kQuit),
              0);
    // Wide enough for the stored form and a blank. A case's typed text must not be longer than
    // this, or the unsigned subtraction below would wrap to a huge count.
    const int width = static_cast<int>(c.entered_shown.size()) + 1;
    const auto left = ReadScreen(dir.Path(), "left");
    EXPECT_EQ(InWindow(left, kCodeColumn, 6, width),
              c.typed_shown + std::string(width - c.typed_shown.size(), ' '));
    EXPECT_EQ(AttrInWindow(left, kCodeColumn, 7), kColours.DataEntry()) << "field 2 now";
    const auto again = ReadScreen(dir.Path(), "again");
    EXPECT_EQ(InWindow(again, kCodeColumn, 6, width), c.entered_shown + " ");
    EXPECT_EQ(AttrInWindow(again, kCodeColumn, 6), kColours.DataEntry());
  }
}

TEST(PrinterConfiguration, KeysChooseTheField) {
  struct Case {
    std::string keys;
    int field;
  } cases[] = {
      {"Down Down", 3},      {"Down Down PgDn", 8},  // PgDn from field 3 goes to field 8 (reset)
      {"Down Down PgUp", 1}, {"Up", 8},              // Up from field 1 wraps
      {"PgDn Down", 1},                              // Down from field 8 wraps
      {"Enter Enter", 3},    {"F1 Esc", 1},          // help keeps the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("printer_keys");
    // For "F1 Esc" the Esc closes the help, not the field, so the snapshot still finds field 1
    // being edited.
    ASSERT_EQ(RunHeadless(kToPrinter + c.keys + " snap=at Esc Esc" + kQuit), 0);
    const auto at = ReadScreen(dir.Path(), "at");
    // All eight fields are looked at, so a field that stayed in the editing colour after being
    // left would fail too.
    for (int field = 1; field <= 8; ++field) {
      EXPECT_EQ(AttrInWindow(at, kCodeColumn, kFieldRows[field]),
                field == c.field ? kColours.DataEntry() : kColours.Highlight())
          << "field " << field;
    }
  }
}

// ESC in a field leaves that sequence; Y then writes the others. ESC at the question puts all
// of them back and writes nothing. N goes back to the field.
TEST(PrinterConfiguration, ClosingAnswer) {
  // The 9 is typed into field 2 each time. Esc in the field loses it while the stored 5 survives;
  // in the second case Enter stores both and Esc at the question undoes both. In the third, Enter
  // after "n" only confirms the answer, so the 9 again goes into field 2.
  struct Case {
    const char* what;
    std::string keys;
    bool written;
  } cases[] = {
      {"ESC in a field, then Y", "\"5\" Enter \"9\" Esc Enter", true},
      {"ESC at the question", "\"5\" Enter \"9\" Enter Esc Esc", false},
      {"N, then ESC in the same field and Y", "\"5\" Enter Esc \"n\" Enter \"9\" Esc Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("printer_answer");
    testing::WriteSettings(core::FactorySystemDefaults());
    const testing::ByteString before = ReadBytes("SYSTEM.DEF");
    app::Program program;
    int settings_writes = 0;
    // The hook returns 0, so no step fails; it serves only to count how often the settings file is
    // created.
    program.platform.file_faults = [&](platform::FileStep step, const std::string& path) {
      if (step == platform::FileStep::kCreate && path.ends_with("SYSTEM.DEF")) ++settings_writes;
      return 0;
    };
    ASSERT_EQ(RunHeadless(program, kToPrinter + c.keys + kQuit), 0);
    core::SystemDefaults expected = core::FactorySystemDefaults();
    if (c.written) expected.cpi12_on = Bytes({5});
    EXPECT_EQ(testing::SettingsBytes(program.core.defaults), testing::SettingsBytes(expected));
    if (c.written) {
      EXPECT_EQ(ReadBytes("SYSTEM.DEF"), testing::SettingsBytes(expected));
      EXPECT_EQ(settings_writes, 1);
    } else {
      EXPECT_EQ(ReadBytes("SYSTEM.DEF"), before);
      EXPECT_EQ(settings_writes, 0) << "not written";
    }
  }
  ScratchDir dir("printer_n");
  // A separate run, to see the question itself and the screen that N brings back.
  ASSERT_EQ(RunHeadless(kToPrinter + "\"5\" Enter Esc snap=question \"n\" Enter snap=back Esc Esc" +
                        kQuit),
            0);
  const auto question = ReadScreen(dir.Path(), "question");
  EXPECT_EQ(InWindow(question, 5, 22, 62),
            "IS EVERYTHING CORRECT (Y/N)? (<\xC4\xD9 = Y   ESC = IGNORE CHANGES) ");
  EXPECT_EQ(InWindow(question, 1, 23, 74), std::string(74, ' ')) << "row 23 cleared";
  const auto back = ReadScreen(dir.Path(), "back");
  EXPECT_EQ(AttrInWindow(back, kCodeColumn, 7), kColours.DataEntry()) << "field 2 again";
  EXPECT_TRUE(back.ShowsOnRow("PRESS \x18\x19 PGUP/PGDN TO SELECT PARAMETER,  ESC TO QUIT", 24));
  EXPECT_EQ(AttrInWindow(back, 15, 23), kColours.Normal());
}

// A sequence too long for the 40 columns of its field keeps all its bytes when the field is
// passed through unchanged.
TEST(PrinterConfiguration, LongSequencePassedThroughKeepsItsBytes) {
  ScratchDir dir("printer_long");
  core::SystemDefaults d = core::FactorySystemDefaults();
  // The 40 columns hold ten groups of "/255". Were the bytes read back from the visible text, only
  // ten of the twenty would be left.
  d.cpi12_on = std::string(20, '\xFF');  // "/255" twenty times and "/": 81 characters
  testing::WriteSettings(d);
  ASSERT_EQ(RunHeadless(kToPrinter + "snap=open Enter Esc Enter" + kQuit), 0);
  EXPECT_EQ(ReadSettingsFile().cpi12_on, d.cpi12_on);
  const auto open = ReadScreen(dir.Path(), "open");
  EXPECT_EQ(InWindow(open, kCodeColumn, 6, 41), "/255/255/255/255/255/255/255/255/255/255 ")
      << "what fits the field";
  EXPECT_EQ(InWindow(open, 1, 7, 23), " 12 CPI          OFF \xB3 ") << "the next row is untouched";
}

TEST(PrinterConfiguration, FailedSaveKeepsTheOldFile) {
  ScratchDir dir("printer_save_fails");
  testing::WriteSettings(core::FactorySystemDefaults());
  const testing::ByteString before = ReadBytes("SYSTEM.DEF");
  app::Program program;
  // Every write of the file fails, so trying again could not help and the script gives up with
  // Esc.
  program.platform.file_faults = [](platform::FileStep step, const std::string& path) {
    return step == platform::FileStep::kWrite && path.find("SYSTEM.DEF") != std::string::npos ? 101
                                                                                              : 0;
  };
  ASSERT_EQ(
      RunHeadless(program, kToPrinter + "\"7\" Enter Esc Enter snap=dialog Esc snap=menu" + kQuit),
      0);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "dialog"), "The disk you are trying to use is full"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "menu"), "PRINTER"));
  EXPECT_EQ(ReadBytes("SYSTEM.DEF"), before);
  // Unlike ESC at the question, a failed save does not put the old sequence back: memory and file
  // now differ.
  EXPECT_EQ(program.core.defaults.cpi12_on, Bytes({7})) << "kept in memory";
  for (const std::string& name : testing::DirectoryNames(dir.Path())) {
    EXPECT_EQ(name.find(".orb21-"), std::string::npos) << "a temporary file is left: " << name;
  }
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

TEST(PrinterConfiguration, F1ShowsTheHelpAndKeepsTheField) {
  ScratchDir dir("printer_help");
  // The target is a relative name, so the copy lands in the scratch directory only because dir
  // already exists.
  std::filesystem::copy_file(std::filesystem::path(ORB21_TEST_SOURCE_DIR) / "data" / "HELP.TXT",
                             "HELP.TXT");
  ASSERT_EQ(
      RunHeadless(kToPrinter + "Down Down snap=before F1 snap=help Esc snap=after Esc Esc" + kQuit),
      0);
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "help"), "PRINTER - CONTROL CODES"));
  EXPECT_EQ(SnapLines(dir.Path(), "after"), SnapLines(dir.Path(), "before"));
}

}  // namespace
}  // namespace orb
