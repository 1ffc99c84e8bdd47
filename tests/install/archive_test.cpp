// The distribution archives: names and patterns, the index, and the extractor refusing a damaged
// or truncated archive without writing anything.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "archive.h"
#include "support/scratch_dir.h"

namespace orb::archive {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

// A pattern has to cover the whole name. A "?" stands for exactly one character, so "MAP?.PRM"
// takes MAP7.PRM but not MAP10.PRM, and "a*b*c" fails on "axxbyy" because nothing is left for the
// "c".
TEST(ArchivePattern, MatchesAsDosDoesWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.DAT", "OBJECTS.DAT", true}, {"*.DAT", "observer.dat", true},
      {"*.DAT", "HELP.TXT", false},   {"orb21", "ORB21", true},
      {"MAP?.PRM", "MAP7.PRM", true}, {"MAP?.PRM", "MAP10.PRM", false},
      {"*", "anything", true},        {"*GLOBE*", "cglobe0.prm", true},
      {"a*b*c", "axxbyyc", true},     {"a*b*c", "axxbyy", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

TEST(ArchiveIndex, ReadsBackWhatWasBuiltAndRefusesDamage) {
  const std::string stub = "#!stub";
  // The payload is told the length of the stub in front of it. The explicit length of 5 keeps the
  // zero byte and what follows, where a plain literal would end at "be".
  const std::string whole =
      stub + BuildPayload({{"A.DAT", "alpha", 0644}, {"b.txt", std::string("be\0ta", 5), 0755}},
                          stub.size());
  std::vector<Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  ASSERT_TRUE(ReadIndex(whole, entries, start, reason)) << reason;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(start, stub.size());
  // Entry offsets count from the start of the payload, not of the file, so the 6 bytes of the stub
  // have to be added through start.
  EXPECT_EQ(whole.substr(start + entries[1].offset, entries[1].size), std::string("be\0ta", 5));
  EXPECT_EQ(entries[1].mode, 0755);

  // These are pointers to entries, not copies, so the selection is made anew below once ReadIndex
  // has filled entries again.
  std::vector<const Entry*> selected;
  ASSERT_TRUE(SelectEntries(entries, {"*.dat"}, selected, reason));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->name, "A.DAT");
  // A pattern that fits no entry is an error that names the pattern, not an empty selection.
  EXPECT_FALSE(SelectEntries(entries, {"MISSING"}, selected, reason));
  EXPECT_EQ(reason, "no file MISSING in the archive");

  // Every cut of the file loses the trailer; a changed payload byte fails its entry's check; a
  // changed index byte fails the index's check.
  for (std::size_t cut = 1; cut < whole.size(); cut += 7) {
    EXPECT_FALSE(ReadIndex(whole.substr(0, whole.size() - cut), entries, start, reason)) << cut;
  }
  std::string payload_hit = whole;
  payload_hit[stub.size() + 2] ^= 0x20;
  // Reading the index does not notice the changed payload byte. That takes VerifyEntries, so a
  // caller has to run both before it trusts the contents.
  ASSERT_TRUE(ReadIndex(payload_hit, entries, start, reason));
  ASSERT_TRUE(SelectEntries(entries, {}, selected, reason));
  EXPECT_FALSE(VerifyEntries(payload_hit, start, selected, reason));
  EXPECT_EQ(reason, "damaged archive (A.DAT)");
  std::string index_hit = whole;
  // Three bytes before the trailer lies the end of the index, so this change hits the index and
  // not the files.
  index_hit[whole.size() - kTrailerBytes - 3] ^= 1;
  EXPECT_FALSE(ReadIndex(index_hit, entries, start, reason));
}

TEST(ArchiveIndex, NamesWithDirectoriesAreRefused) {
  for (const char* name : {"../evil", "a/b", "..", ".", "", "c\\d"}) {
    EXPECT_FALSE(IsPlainName(name)) << name;
  }
  // The data itself is whole, so the refusal comes from the name: the reader rejects an index that
  // could lead outside the target directory.
  const std::string whole = BuildPayload({{"../evil", "x", 0644}}, 0);
  std::vector<Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  EXPECT_FALSE(ReadIndex(whole, entries, start, reason));
}

// Gives the command's exit status, or -1 if it did not exit normally. The command is skipped when
// the cd fails, and the quotes let the path contain blanks.
int RunIn(const fs::path& dir, const std::string& command) {
  const int status = std::system(("cd '" + dir.string() + "' && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Extractor : public ::testing::Test {
 protected:
  ScratchDir scratch{"extractor"};
  // The finished archives come from the build tree, so they must have been built before these
  // tests run.
  fs::path dist = fs::path(ORB21_TEST_BINARY_DIR) / "dist";
};

TEST_F(Extractor, PlacesOnlyTheNamedFiles) {
  fs::create_directory("out");
  // The quotes keep the shell from expanding the pattern. The extractor matches it without regard
  // to case, which is how '*.dat' finds OBJECTS.DAT.
  EXPECT_EQ(RunIn(scratch.Path(), "'" + (dist / "program.exe").string() + "' out/ '*.dat' > log"),
            0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("out")) names.push_back(e.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OBJECTS.DAT", "OBSERVER.DAT"}));
  EXPECT_EQ(ReadFile("log"), "  OBJECTS.DAT\n  OBSERVER.DAT\n");
}

TEST_F(Extractor, DamagedOrTruncatedArchiveWritesNothing) {
  const std::string whole = ReadFile(dist / "graphics.exe");
  // Guards the subtractions below: with an archive shorter than 5000 bytes the unsigned result
  // would wrap round.
  ASSERT_GT(whole.size(), 100000u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = whole;
  flipped[whole.size() - 5000] ^= 0x55;  // inside the last map file
  const Case cases[] = {{"truncated", whole.substr(0, whole.size() - 1000)},
                        {"flipped", flipped}};
  for (const Case& c : cases) {
    const fs::path archive = scratch.Path() / (std::string(c.name) + ".exe");
    orb::testing::WriteBytes(archive, {c.bytes.begin(), c.bytes.end()});
    // The archive is itself the program that unpacks it, and the copy was written as plain data,
    // so it needs the right to execute.
    fs::permissions(archive, fs::perms::owner_all);
    const fs::path out = scratch.Path() / (std::string(c.name) + "-out");
    fs::create_directory(out);
    EXPECT_EQ(RunIn(scratch.Path(), "'" + archive.string() + "' '" + out.string() + "' 2> err"), 1)
        << c.name;
    EXPECT_NE(ReadFile("err").find("nothing written"), std::string::npos) << ReadFile("err");
    // An empty directory shows that the check covers the whole archive before the first file is
    // placed, even with the damage near the end.
    EXPECT_TRUE(fs::is_empty(out)) << c.name;
  }
}

}  // namespace
}  // namespace orb::archive
