// The shipped HELP.TXT: a page for every topic the program asks for, within the format and
// the help window, its links all leading somewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "help/help.h"
#include "help_harness.h"
#include "ui/help_topics.h"

namespace orb::help {
namespace {

constexpr std::size_t kLinesPerPage = 3 + kHelpTextLines;
// Two blanks go before every line in the 46-column window, so 44 characters show in full.
constexpr std::size_t kShownChars = 44;

std::filesystem::path ShippedHelp() {
  const char* source = std::getenv("ORB21_SOURCE_DIR");
  return std::filesystem::path(source != nullptr ? source : ORB21_TEST_SOURCE_DIR) / "data" /
         "HELP.TXT";
}

class ShippedHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(ShippedHelp(), std::ios::binary);
    ASSERT_TRUE(in.good()) << ShippedHelp();
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      raw_lines.push_back(line);
    }
    std::filesystem::copy_file(ShippedHelp(), dir.Path() / "HELP.TXT");
    harness = std::make_unique<orb::testing::HelpHarness>("", dir.Path());
    LoadHelpFile(harness->ui, harness->help);
    for (const auto& page : harness->help.HelpPageTable) {
      if (page) pages[page->topic] = &*page;
    }
  }

  std::vector<std::string> raw_lines;
  orb::testing::ScratchDir dir;
  std::unique_ptr<orb::testing::HelpHarness> harness;
  std::map<int, const HelpPage*> pages;
};

TEST_F(ShippedHelpTest, LoadsWholeWithinTheTable) {
  EXPECT_TRUE(harness->help.HelpLoaded);
  EXPECT_EQ(harness->help.pages_not_kept, 0);
  EXPECT_EQ(raw_lines.size() % kLinesPerPage, 0u) << "every page has its 15 text lines";
}

TEST_F(ShippedHelpTest, TextLinesArePlainAsciiAndFitTheWindow) {
  for (std::size_t i = 0; i < raw_lines.size(); ++i) {
    const std::string& line = raw_lines[i];
    for (char c : line) {
      EXPECT_TRUE(c >= 32 && c <= 126) << "line " << i + 1 << ": " << line;
    }
    if (i % kLinesPerPage >= 3) {
      EXPECT_LE(line.size(), kShownChars) << "line " << i + 1 << ": " << line;
    }
  }
}

TEST_F(ShippedHelpTest, EveryTopicAskedForHasItsOwnPage) {
  const std::set<int> asked(kAllTopics.begin(), kAllTopics.end());
  EXPECT_EQ(asked.size(), kAllTopics.size()) << "a topic is listed twice";
  for (int topic : kAllTopics) EXPECT_TRUE(pages.count(topic)) << "no page for " << topic;
  // One page per topic: a second page with the same topic could never be shown.
  int loaded = 0;
  for (const auto& page : harness->help.HelpPageTable) loaded += page ? 1 : 0;
  EXPECT_EQ(static_cast<std::size_t>(loaded), pages.size());
}

TEST_F(ShippedHelpTest, LinksLeadToPagesBothWaysAndReachEveryPage) {
  for (const auto& [topic, page] : pages) {
    for (int link : {static_cast<int>(page->previous), static_cast<int>(page->next)}) {
      EXPECT_TRUE(link == 0 || pages.count(link)) << topic << " links to " << link;
    }
    if (pages.count(page->next)) {
      EXPECT_EQ(pages[page->next]->previous, topic) << topic;
    }
    EXPECT_FALSE(page->lines[0].empty()) << topic << " has no heading";
  }
  // Paging on from the main menu's page passes every page before it comes round again.
  std::set<int> seen;
  for (int topic = kTopicMainSetup; pages.count(topic) && seen.insert(topic).second;) {
    topic = pages[topic]->next;
  }
  EXPECT_EQ(seen.size(), pages.size());
}

}  // namespace
}  // namespace orb::help
