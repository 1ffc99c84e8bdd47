/*
 * Runs the window scope, the list chooser, the change confirmation and the hint and label drawing
 * on a UiHarness and reads its screen back. Begin loads a key script, starts the harness and
 * defines one window pair, which the tests then open through WindowScope. The chooser and the
 * confirmation take their keys from the script; what is drawn in window coordinates is checked in
 * screen coordinates with Row and CategoryAt. The abort flag lives in h.ui and outlasts a single
 * case, so the loops that can set it clear it before the next script.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_fixture.h"
#include "ui/windows.h"

namespace orb::ui {
namespace {

using testing::UiHarness;

constexpr int kPair = 250;

class FormTest : public ::testing::Test {
 protected:
  // With left 41 and top 1, window column c and row r lie at screen column c + 40 and row r: a
  // field at column 2, row 9 is read back from column 42, row 9.
  void Begin(const std::string& script) {
    h.SetScript(script);
    h.Start();
    // A 36-column window at (41,1)-(76,24) and its shadow, as the set-up screens use.
    DefineWindowPair(h.ui, {.number = kPair,
                            .left = 41,
                            .top = 1,
                            .right = 76,
                            .bottom = 24,
                            .fill_attr = h.ui.colors.Normal(),
                            .style = kClearOnOpen | kSaveUnder});
  }

  UiHarness h;
};

TEST_F(FormTest, WindowScopeRestoresThePreviousWindowOnEveryWayOut) {
  Begin("");
  const int before = CurrentWindow(h.ui);
  const std::string row = h.Row(5);
  // Takes both ways out: on the early return the destructor has to close the window, otherwise
  // Close has already done it and the destructor must not do it again.
  auto leave_early = [&](bool early) {
    WindowScope window(h.ui, kPair);
    EXPECT_EQ(CurrentWindow(h.ui), kPair);
    if (early) return;
    window.Close();
    EXPECT_EQ(CurrentWindow(h.ui), before);
  };
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "return inside the scope" : "closed, then the scope ends");
    leave_early(early);
    EXPECT_EQ(CurrentWindow(h.ui), before);
    // Row 5 lies under the window, so equal text means the saved screen was put back.
    EXPECT_EQ(h.Row(5), row);
    // Closed once only: opening the pair again works, so it was closed, not left open.
    EXPECT_EQ(OpenWindow(h.ui, kPair), status::kDone);
    // No scope owns this opening, so it is closed by hand; the second pass needs the same starting
    // state as the first.
    CloseWindowPair(h.ui, kPair);
    SelectWindow(h.ui, before);
  }
}

// EndProgram throws ProgramExit through the WindowScope. On this way out, unlike an early return,
// the window has to stay open and current, so the test closes it itself afterwards.
TEST_F(FormTest, TheProgramsEndLeavesTheScreenAsItStands) {
  Begin("");
  const int before = CurrentWindow(h.ui);
  try {
    WindowScope window(h.ui, kPair);
    ShowValue(h.ui, {1, 1, 5}, "KEPT");
    h.platform.EndProgram(0, true);
  } catch (const platform::ProgramExit&) {
  }
  EXPECT_EQ(CurrentWindow(h.ui), kPair);
  EXPECT_EQ(h.Row(1, 41, 44), "KEPT") << "the window's text stays on show";
  CloseWindowPair(h.ui, kPair);
  SelectWindow(h.ui, before);
}

TEST_F(FormTest, ListChooserStepsShowsInDataEntryAndEndsOnItsKeys) {
  struct Case {
    std::string script;
    int index;  // after the run, from 1 of 3
    CommandCode command;
    bool aborted;
    int helps;
  } cases[] = {
      {"Enter", 1, cmd::kEnter, false, 0},
      {"Down Down Enter", 3, cmd::kEnter, false, 0},
      {"Up Enter", 3, cmd::kEnter, false, 0},
      {"Down F1 Esc", 2, cmd::kNone, true, 1},
      {"Down PgDn", 2, cmd::kPgDn, false, 0},            // an ending key
      {"F5 Home Down Enter", 2, cmd::kEnter, false, 0},  // other keys change nothing
  };
  const std::vector<std::string> names = {"ONE", "TWO", "THREE"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Begin(c.script);
    WindowScope window(h.ui, kPair);
    int index = 1;
    int helps = 0;
    std::vector<std::string> shown;
    // The step callback wraps at both ends: down from 3 gives 3 % 3 + 1 = 1, and up from 1 gives
    // 3, as the "Up Enter" case expects.
    const CommandCode command = RunListChooser(
        h.ui, {.show =
                   [&] {
                     ShowValue(h.ui, {2, 9, 10}, names[static_cast<std::size_t>(index - 1)]);
                     shown.push_back(h.Row(9, 42, 51));
                   },
               .step = [&](bool up) { index = up ? (index > 1 ? index - 1 : 3) : index % 3 + 1; },
               .help = [&] { ++helps; },
               .ends = [](CommandCode k) { return k == cmd::kPgDn; }});
    // Esc takes no step back: after "Down F1 Esc" the index is still 2, and the command and the
    // abort flag tell the caller that the choice was abandoned.
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(h.ui.AbortRequested, c.aborted);
    EXPECT_EQ(helps, c.helps);
    EXPECT_EQ(h.CategoryAt(42, 9), "data");
    // Shown once at the start and again after every key but the last.
    EXPECT_EQ(shown.back(),
              (names[static_cast<std::size_t>(c.index - 1)] + "          ").substr(0, 10));
    h.ui.AbortRequested = false;
  }
}

TEST_F(FormTest, ConfirmChangesAnswers) {
  struct Case {
    std::string script;
    bool accepted;
    bool aborted;
  } cases[] = {
      {"Enter", true, false},
      {"\"n\" Enter", false, false},
      {"\"N\" Enter", false, false},
      {"\"y\" Enter", true, false},
      // ESC leaves the preset answer and the flag: the caller undoes the changes.
      {"Esc", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Begin(c.script);
    WindowScope window(h.ui, kPair);
    const std::uint8_t before = h.ui.screen.TextAttr();
    EXPECT_EQ(ConfirmChanges(h.ui), c.accepted);
    EXPECT_EQ(h.ui.AbortRequested, c.aborted);
    // The prompt's row must be blank again over the window's full width, columns 41 to 76.
    EXPECT_EQ(h.Row(22, 41, 76), std::string(36, ' '));
    EXPECT_EQ(h.ui.screen.TextAttr(), before);
    h.ui.AbortRequested = false;
  }
}

TEST_F(FormTest, HintsAreCentredAndAWideOneEndsAtTheWindowEdge) {
  Begin("");
  WindowScope window(h.ui, kPair);
  const std::uint8_t before = h.ui.screen.TextAttr();
  // (36 - 8) / 2 = 14 blanks on each side, so the text starts at column 41 + 14 = 55.
  ShowHint(h.ui, {.row = 22, .text = "F2 = ADD", .width = 36});
  EXPECT_EQ(h.Row(22, 41, 76), std::string(14, ' ') + "F2 = ADD" + std::string(14, ' '));
  EXPECT_EQ(h.CategoryAt(55, 22), "highlight");
  const std::string wide = "F2 = ADD OBSERVER F3 = REMOVE OBSERVER";  // 38 characters
  // Two characters wider than the window: the end stays at column 76 and the start moves to 39,
  // left of the window's edge at 41.
  ShowHint(h.ui, {.row = 23, .text = wide, .width = 36});
  EXPECT_EQ(h.Row(23, 39, 76), wide);
  EXPECT_EQ(h.ui.screen.TextAttr(), before);
  // MID leaves 33 blanks: 16 go to its left, so it starts at 41 + 16 = 57, and the odd one falls
  // on its right.
  DrawLabels(h.ui, {{.column = 3, .row = 4, .text = "PLAIN"},
                    {.row = 5, .text = "MID", .centred = 36, .tone = Tone::kTitle}});
  EXPECT_EQ(h.Row(4, 43, 47), "PLAIN");
  EXPECT_EQ(h.Row(5, 57, 59), "MID");
  EXPECT_EQ(h.CategoryAt(43, 4), "normal");
  EXPECT_EQ(h.CategoryAt(57, 5), "title");
  EXPECT_EQ(h.ui.screen.TextAttr(), before);
}

}  // namespace
}  // namespace orb::ui
