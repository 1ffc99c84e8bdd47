/*
 * Feeds scripted keys to the command-key readers and to the line editor EditField. The readers
 * turn a key into a command number or a character, and Esc raises AbortRequested. EditField starts
 * at the current cursor position, edits a work copy and hands it back on a leaving key, while Esc
 * leaves the caller's text alone. The EditCase table runs through one parameterised test.
 */
#include <gtest/gtest.h>

#include "support/cases.h"
#include "support/ui_fixture.h"
#include "ui/keys.h"

namespace orb::ui {
namespace {

using testing::UiHarness;

TEST(CommandKeys, ReadKeyCommandTranslatesEveryKey) {
  // The function-key groups are checked at their ends: Alt+F1 is 18 and Alt+F10 is 27, then Ctrl
  // goes from 28 to 37 and the plain keys from 38 to 47.
  struct Case {
    const char* key;
    CommandCode command;  // kNone = left as preset
    char character;
  } cases[] = {
      {"Up", 0, 0},          {"Down", 1, 0},        {"Right", 2, 0},     {"Left", 3, 0},
      {"PgUp", 4, 0},        {"PgDn", 5, 0},        {"End", 8, 0},       {"Home", 9, 0},
      {"Enter", 10, 0},      {"Ins", 11, 0},        {"Del", 12, 0},      {"Ctrl+Right", 15, 0},
      {"Ctrl+Left", 16, 0},  {"Alt+X", 17, 0},      {"Alt+F1", 18, 0},   {"Alt+F10", 27, 0},
      {"Ctrl+F1", 28, 0},    {"Ctrl+F10", 37, 0},   {"F1", 38, 0},       {"F10", 47, 0},
      {"\"q\"", cmd::kNone, 'q'}, {"Ctrl+X", cmd::kNone, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    UiHarness h(c.key);
    CommandCode command = cmd::kNone;
    // A preset that no key here produces: a command key must reset it to 0, while a plain
    // character must leave command at kNone.
    char character = 'z';
    ReadKeyCommand(h.ui, command, character);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(character, c.character);
    EXPECT_FALSE(h.ui.AbortRequested);
  }
}

TEST(CommandKeys, EscSetsAbortAndReadCommandKeyIgnoresPlainCharacters) {
  UiHarness h("Esc");
  CommandCode command = 7;
  char character = 0;
  ReadKeyCommand(h.ui, command, character);
  EXPECT_TRUE(h.ui.AbortRequested);
  EXPECT_EQ(command, 7);
  EXPECT_EQ(character, 27);

  UiHarness r("\"abc\" Alt+X F3");
  // Preset to a value other than kNone, so the check shows that the call skips abc, takes Alt+X
  // and writes kNone itself. F3 stays queued for the second call.
  command = 7;
  ReadCommandKey(r.ui, command);
  EXPECT_EQ(command, cmd::kNone) << "Alt+X is no command for ReadCommandKey";
  ReadCommandKey(r.ui, command);
  EXPECT_EQ(command, cmd::kF3);
}

TEST(CommandKeys, PollKeyCommandLeavesBothUntouchedWithoutAKey) {
  UiHarness h("wait=1s F2");
  CommandCode command = 33;
  char character = 'k';
  PollKeyCommand(h.ui, command, character);
  EXPECT_EQ(command, 33);
  EXPECT_EQ(character, 'k');
  EXPECT_EQ(h.platform.clock.NowCentiseconds(), 1) << "an empty poll lets 10 ms pass";
  // An empty poll moves the clock on by one centisecond, so the one-second wait is over at 100;
  // the bound of 200 stops the loop if the key never comes.
  for (int i = 0; i < 200 && command == 33; ++i) PollKeyCommand(h.ui, command, character);
  EXPECT_EQ(command, cmd::kF2);
  EXPECT_EQ(h.platform.clock.NowCentiseconds(), 100) << "the key arrives once the wait is over";
}

struct EditCase {
  const char* name;
  std::string text;
  int length;
  std::string keys;
  std::string expected_text;
  // kEnter if Enter came with nothing counted as a change, kNone if it followed one; other leaving
  // keys give their own code.
  CommandCode expected_exit;
  int expected_cursor_offset;  // cursor column after the edit minus the field's first column
};

// What ctest and a failure show of a case: the field, the keys and what should come out.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" (" << c.length << " wide) with " << c.keys << " -> \""
      << c.expected_text << "\" exit " << static_cast<int>(c.expected_exit);
}

class EditFieldTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTest, KeySequence) {
  const EditCase& c = GetParam();
  UiHarness h(c.keys);
  h.Start();
  // The field begins at the cursor, so column 10 is its first cell and the base of the offset
  // checked below.
  h.platform.screen.GotoXY(10, 5);
  std::string text = c.text;
  CommandCode exit_command = cmd::kNone;
  EditField(h.ui, text, c.length, CharRange(' ', '~'), exit_command);
  EXPECT_EQ(text, c.expected_text);
  EXPECT_EQ(exit_command, c.expected_exit);
  EXPECT_EQ(h.platform.screen.WhereX() - 10, c.expected_cursor_offset);
  EXPECT_FALSE(h.ui.AbortRequested);
}

// A character typed as the first key replaces the whole text: OLD and N give N. After Home it is
// inserted instead, so X turns the full field ABCDE into XABCD. A change makes Enter return kNone,
// and Backspace at the start counts as one although the text stays ABC; after typing, F1 is passed
// over.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditFieldTest,
    ::testing::Values(
        EditCase{"OneCharacterFieldReplaced", "A", 1, "\"B\" Enter", "B", cmd::kNone, 0},
        EditCase{"CursorStartsOnTheOnlyCell", "A", 1, "Enter", "A", cmd::kEnter, 0},
        EditCase{"EnterUnchangedGivesTen", "HELLO", 10, "Enter", "HELLO", cmd::kEnter, 5},
        EditCase{"F1AfterTypingIsIgnored", "OLD", 10, "\"N\" F1 Enter", "N", cmd::kNone, 1},
        EditCase{"F1UnchangedLeaves", "OLD", 10, "F1", "OLD", cmd::kF1, 3},
        EditCase{"F10UnchangedLeaves", "OLD", 10, "Home F10", "OLD", 47, 0},
        EditCase{"RightStopsOneAfterTheEnd", "AB", 5, "Home Right Right Right Right Enter", "AB",
                 cmd::kEnter, 2},
        EditCase{"EndStandsOnTheLastCharacter", "ABC", 5, "Home End Enter", "ABC", cmd::kEnter,
                 2},
        EditCase{"LeftStopsAtTheStart", "AB", 5, "Left Left Left Left Enter", "AB", cmd::kEnter, 0},
        EditCase{"UpEndsWithTheChanges", "ABC", 5, "Home Del Up", "BC", cmd::kUp, 0},
        EditCase{"PgDnEnds", "ABC", 5, "PgDn", "ABC", cmd::kPgDn, 3},
        EditCase{"CtrlLeftEnds", "ABC", 5, "Ctrl+Left", "ABC", cmd::kCtrlLeft, 3},
        EditCase{"BackspaceDeletesBefore", "ABC", 5, "Backspace Enter", "AB", cmd::kNone, 2},
        EditCase{"BackspaceAtStartChangesNothingButCounts", "ABC", 5, "Home Backspace Enter",
                 "ABC", cmd::kNone, 0},
        EditCase{"CtrlXEmpties", "ABC", 5, "Ctrl+X Enter", "", cmd::kNone, 0},
        EditCase{"InsOpensABlank", "ABC", 5, "Home Ins Enter", " ABC", cmd::kNone, 1},
        EditCase{"InsertIntoAFullFieldDropsTheLast", "ABCDE", 5, "Home \"X\" Enter", "XABCD",
                 cmd::kNone, 1},
        EditCase{"TypingAtTheEndAppends", "AB", 5, "Home End Right \"C\" Enter", "ABC", cmd::kNone,
                 3},
        EditCase{"FirstKeyClearsEvenWhenRefused", "123", 5, "\"§\" Enter", "", cmd::kNone, 0}),
    orb::testing::CaseName());

TEST(EditField, EscLeavesTheTextExactlyAsItWas) {
  // The work copy goes from XYZ to XY before Esc drops it.
  UiHarness h("\"XYZ\" Backspace Esc");
  h.Start();
  std::string text = "KEEP";
  CommandCode exit_command = cmd::kNone;
  EditField(h.ui, text, 10, CharRange(' ', '~'), exit_command);
  EXPECT_TRUE(h.ui.AbortRequested);
  EXPECT_EQ(text, "KEEP");
  EXPECT_EQ(exit_command, cmd::kNone);
}

TEST(EditField, RefusedCharactersAreNotInserted) {
  UiHarness h("\"1a2\" Enter");
  h.Start();
  std::string text;
  CommandCode exit_command = cmd::kNone;
  EditField(h.ui, text, 5, CharRange('0', '9'), exit_command);
  EXPECT_EQ(text, "12");
}

TEST(EditField, ShowsTheWorkCopyInTheField) {
  UiHarness h("Home Del Del snap=x Enter");
  h.Start();
  h.platform.screen.GotoXY(3, 2);
  std::string text = "ABCDEF";
  CommandCode exit_command = cmd::kNone;
  EditField(h.ui, text, 8, CharRange(' ', '~'), exit_command);
  // Two deletions leave four characters; the field is repainted over its full width of 8, columns
  // 3 to 10, so the old E and F do not linger in columns 7 and 8.
  EXPECT_EQ(h.Row(2, 3, 10), "CDEF    ");
}

}  // namespace
}  // namespace orb::ui
