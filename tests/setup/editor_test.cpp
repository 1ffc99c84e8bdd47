// The editor framework's parts: reading a field's number, the field step and the sort.
#include "setup/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orb::setup {
namespace {

// A number is leading blanks, at most one sign, then digits with at most one point. Text that
// breaks the rule gives 0 as a whole, not the value of its valid beginning: "1-2" is 0, where
// strtod would read 1. A trailing blank breaks it too.
TEST(FieldNumber, ReadsWhatTheFieldsShowAndGivesZeroForAnythingElse) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"  12.5000", 12.5}, {"-180.0000", -180.0}, {"+7", 7.0},
      {"200", 200.0},      {"0.00100000", 0.001}, {".5", 0.5},
      {"5.", 5.0},         {"   -3", -3.0},       {"", 0.0},
      {"--", 0.0},         {"1-2", 0.0},          {"-", 0.0},
      {".", 0.0},          {"+-1", 0.0},          {"1.2.3", 0.0},
      {"12 ", 0.0},        {"1 2", 0.0},          {"   ", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_DOUBLE_EQ(FieldNumber(c.text), c.value);
  }
}

TEST(FieldInteger, DigitsOnly) {
  EXPECT_EQ(FieldInteger("2026"), 2026);
  EXPECT_EQ(FieldInteger("90"), 90);
  EXPECT_EQ(FieldInteger(" 1990"), 1990);
  EXPECT_EQ(FieldInteger(""), 0);
  EXPECT_EQ(FieldInteger("19-0"), 0);
  // This would fit a 32-bit int, so the refusal is a limit of FieldInteger itself.
  EXPECT_EQ(FieldInteger("99999999"), 0);
}

// With six fields, Up from 1 wraps to 6 and Down from 6 wraps to 1. An exit without a key moves on
// as Enter does, and F1 stays so that help returns to the same field. The keys that act on records
// keep the field and set leave, which hands them to the caller.
TEST(NextField, WrapsAndLeavesForTheRecordKeys) {
  struct Case {
    int field;
    ui::CommandCode exit;
    int next;
    bool leave;
  } cases[] = {
      {1, ui::cmd::kUp, 6, false},    {3, ui::cmd::kUp, 2, false},
      {6, ui::cmd::kDown, 1, false},  {6, ui::cmd::kNone, 1, false},
      {2, ui::cmd::kEnter, 3, false}, {2, ui::cmd::kF1, 2, false},
      {4, ui::cmd::kF4, 5, false},    {4, ui::cmd::kCtrlLeft, 5, false},
      {4, ui::cmd::kF2, 4, true},     {4, ui::cmd::kF3, 4, true},
      {4, ui::cmd::kPgUp, 4, true},   {4, ui::cmd::kPgDn, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " exit " << int{c.exit});
    // Reset for each case, so a false result shows that NextField did not set it, not that it
    // clears it.
    bool leave = false;
    EXPECT_EQ(NextField(c.field, 6, c.exit, leave), c.next);
    EXPECT_EQ(leave, c.leave);
  }
}

struct Entry {
  std::string key;
  // Tells records with equal keys apart after the sort.
  int tag = 0;
};

TEST(ShellSort, SortsByBytesAndKeepsEqualKeys) {
  // The last name is split after \x81 because b and e are hex digits and would otherwise be read
  // as part of the escape.
  std::vector<Entry> table = {{"ZED", 1},
                              {"SAME", 2},
                              {"", 3},
                              {"ALPHA", 4},
                              {"SAME", 5},
                              {"AL", 6},
                              {"\x81"
                               "ber",
                               7},
                              {"SAME", 8}};
  // The return type is written out because a lambda without it would return a copy of the key.
  ShellSort(table, [](const Entry& e) -> const std::string& { return e.key; });
  std::vector<std::string> keys;
  std::vector<int> same_tags;
  for (const Entry& e : table) {
    keys.push_back(e.key);
    if (e.key == "SAME") same_tags.push_back(e.tag);
  }
  // A prefix first; code page 437 letters above 127 after the ASCII ones.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "AL", "ALPHA", "SAME", "SAME", "SAME", "ZED",
                                            "\x81"
                                            "ber"}));
  // Only survival matters here, not the order among equals, so the tags are sorted before
  // comparing.
  std::sort(same_tags.begin(), same_tags.end());
  EXPECT_EQ(same_tags, (std::vector<int>{2, 5, 8}));
}

// The order of equal keys is the one the gaps give: with four records the first pass (gap 2)
// moves A past the first B, so the two Bs end in the opposite order.
TEST(ShellSort, EqualKeysEndInTheOrderTheGapsGive) {
  // Gap 2 compares B1 with A3 and swaps them, giving A3 B2 B1 C4; B2 and C4 stay. Gap 1 then finds
  // the keys in order and moves nothing, which leaves the tags 3, 2, 1, 4.
  std::vector<Entry> table = {{"B", 1}, {"B", 2}, {"A", 3}, {"C", 4}};
  ShellSort(table, [](const Entry& e) -> const std::string& { return e.key; });
  std::vector<int> tags;
  for (const Entry& e : table) tags.push_back(e.tag);
  EXPECT_EQ(tags, (std::vector<int>{3, 2, 1, 4}));
}

TEST(ShellSort, EmptyAndSingleTables) {
  auto key = [](const Entry& e) -> const std::string& { return e.key; };
  std::vector<Entry> empty;
  ShellSort(empty, key);
  EXPECT_TRUE(empty.empty());
  std::vector<Entry> one = {{"X", 1}};
  ShellSort(one, key);
  EXPECT_EQ(one[0].tag, 1);
}

}  // namespace
}  // namespace orb::setup
