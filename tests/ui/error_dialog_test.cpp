/*
 * Checks the dialog that reports a file error by number: its texts, the keys that close it and the
 * errors that end the program. Begin starts the harness on a key script and defines window 250;
 * the fixture's tests then call IoErrorDialog and read the screen back through Line or Row. A
 * script without keys ends the run while the dialog waits, which leaves its text there to be
 * checked. When the dialog returns true an error was shown, and only the abort flag tells whether
 * the user chose to quit.
 */
#include <gtest/gtest.h>

#include "support/ui_fixture.h"
#include "ui/error_dialog.h"
#include "ui/text_utils.h"

namespace orb::ui {
namespace {

using testing::EndsProgram;
using testing::UiHarness;

class ErrorDialogTest : public ::testing::Test {
 protected:
  void Begin(const std::string& script) {
    h.SetScript(script);
    h.Start();
    const char* frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    // The first frame byte is the 0xC9 that TextsByNumber looks for at column 5, row 5, the
    // window's top left corner.
    DefineWindowPair(h.ui, {.number = 250,
                            .left = 5,
                            .top = 5,
                            .right = 75,
                            .bottom = 17,
                            .fill_attr = h.ui.colors.Error(),
                            .frame = frame,
                            .frame_attr = h.ui.colors.Error(),
                            .top_title = " *** ATTENTION - A PROBLEM EXISTS *** ",
                            .top_title_attr = h.ui.colors.Error(),
                            .top_align = TitleAlign::kCentre,
                            .bottom_title_attr = h.ui.colors.Error(),
                            .bottom_align = TitleAlign::kCentre,
                            .style = kClearOnOpen | kSaveUnder | kBordered});
  }
  // Line n (1-based) of the dialog's text area: columns 6-73 of row 5 + n.
  std::string Line(int n) const { return h.Row(5 + n, 6, 73); }

  UiHarness h;
};

TEST_F(ErrorDialogTest, ZeroShowsNothing) {
  Begin("");
  const std::string before = h.Row(10);
  EXPECT_FALSE(IoErrorDialog(h.ui, "X.DAT", 0));
  EXPECT_EQ(h.Row(10), before);
  EXPECT_EQ(CurrentWindow(h.ui), 0);
}

// Each line is compared whole with its text centred in 68 columns, so a change of spelling,
// spacing or row fails. Number 8 has no name and appears as its digits, while 5 and 100 appear by
// name.
TEST_F(ErrorDialogTest, TextsByNumber) {
  struct Case {
    int number;
    int line;
    std::string text;
  } cases[] = {
      {2, 4, "Couldn't find COLORS.DEF."},
      {2, 6, "Press the ESC key now to quit."},
      {3, 4, "Couldn't find the path specified. (COLORS.DEF)"},
      {4, 1, "DOS says there are too many open files."},
      {101, 3, "The disk you are trying to use is full (bummer!)"},
      {150, 4, "The disk is has a write protect tab on it..."},
      {152, 4, "Check the drive latch and make sure is is closed,"},
      {8, 5, "of ERROR 8"},
      {100, 5, "of ERROR DISK READ ERROR (READ PAST END OF FILE)"},
      {5, 5, "of ERROR FILE ACCESS DENIED"},
      // The internal-fault text names the file below the error and fills the window to its
      // last row without scrolling (its seventh line wraps).
      {100, 1, "Even though a great deal of effort has been made"},
      {100, 6, "in the file COLORS.DEF"},
      {100, 7, " and what you were doing in the program to get to this point. "},
      {100, 11, "Please press the ESC key to quit this option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // With no key to come, the run ends while the dialog waits, so its text is still on show.
    Begin("");
    EXPECT_TRUE(EndsProgram([&] { IoErrorDialog(h.ui, "COLORS.DEF", c.number); }, 3));
    EXPECT_EQ(Line(c.line), CentreText(c.text, 68)) << "line " << c.line;
    EXPECT_EQ(h.platform.screen.CharAt(5, 5), 0xC9);
  }
}

TEST_F(ErrorDialogTest, ALongFileNameKeepsItsEndOnOneLine) {
  const std::string name = "/very/long/directory/name/that/goes/on/and/on/maps/MAP1.PRM";
  Begin("");
  // The 40 leading characters bring the name to 99, too long for a 68-column line.
  EXPECT_TRUE(EndsProgram([&] { IoErrorDialog(h.ui, std::string(40, 'x') + name, 100); }, 3));
  const std::string line = Line(6);
  EXPECT_EQ(line.substr(0, 15), "in the file ...");
  // The name proper is 59 characters, so the comparison starts at offset 68 - 59 + 9 = 18 and
  // covers its last 50, which must end at the line's right edge.
  EXPECT_EQ(line.substr(68 - name.size() + 9), name.substr(9)) << line;
  EXPECT_EQ(Line(11), CentreText("Please press the ESC key to quit this option", 68));
}

TEST_F(ErrorDialogTest, LetterIgnoredEnterContinuesEscAborts) {
  Begin("\"y\" Enter");
  const std::string before = h.Row(8);
  EXPECT_TRUE(IoErrorDialog(h.ui, "A.DAT", 2));
  EXPECT_FALSE(h.ui.AbortRequested);
  EXPECT_EQ(h.Row(8), before) << "the screen under the dialog is restored";
  EXPECT_EQ(CurrentWindow(h.ui), 0);

  Begin("F5");
  EXPECT_TRUE(IoErrorDialog(h.ui, "A.DAT", 101));
  EXPECT_FALSE(h.ui.AbortRequested) << "any extended key continues";

  Begin("\"y\" Esc");
  EXPECT_TRUE(IoErrorDialog(h.ui, "A.DAT", 2));
  EXPECT_TRUE(h.ui.AbortRequested);
}

TEST_F(ErrorDialogTest, DriveFaultsEndTheProgramWithTheTextOnShow) {
  for (int number : {153, 155, 162}) {
    SCOPED_TRACE(number);
    Begin("Enter");
    // Both starting values fail the checks below, so a dialog that returns without throwing
    // ProgramExit is caught.
    bool kept = false;
    int code = -1;
    try {
      IoErrorDialog(h.ui, "SYSTEM.DEF", number);
    } catch (const platform::ProgramExit& end) {
      code = end.exit_code;
      kept = end.keep_text;
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Line(4), CentreText("DOS reports ERROR NUMBER " + std::to_string(number), 68));
    EXPECT_EQ(Line(6), CentreText("PLEASE INVESTIGATE THIS PROBLEM...PROGRAM TERMINATED", 68));
  }
}

// Numbers without a name come back as digits; names are compared exactly, with the trailing space
// of 2 and 3.
TEST(DosErrorText, TableAndDigits) {
  EXPECT_EQ(DosErrorText(2), "FILE NOT FOUND ");
  EXPECT_EQ(DosErrorText(3), "PATH NOT FOUND ");
  EXPECT_EQ(DosErrorText(106), "INVALID NUMERIC FORMAT");
  EXPECT_EQ(DosErrorText(162), "HARDWARE FAILURE");
  EXPECT_EQ(DosErrorText(8), "8");
  EXPECT_EQ(DosErrorText(1), "1");
}

}  // namespace
}  // namespace orb::ui
