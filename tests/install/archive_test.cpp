// The distribution archives: names and patterns, the index, and the extractor refusing a damaged
// or truncated archive without writing anything, placing its files all or nothing and never
// through a link.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive.h"
#include "support/scratch_dir.h"

namespace orb::archive {
namespace {

namespace fs = std::filesystem;
using orb::testing::DirectoryNames;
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
  const std::string whole =
      stub + BuildPayload({{"A.DAT", "alpha", 0644}, {"b.txt", std::string("be\0ta", 5), 0755}},
                          stub.size());
  std::vector<Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  ASSERT_TRUE(ReadIndex(whole, entries, start, reason)) << reason;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(start, stub.size());
  EXPECT_EQ(whole.substr(start + entries[1].offset, entries[1].size), std::string("be\0ta", 5));
  EXPECT_EQ(entries[1].mode, 0755);

  std::vector<const Entry*> selected;
  ASSERT_TRUE(SelectEntries(entries, {"*.dat"}, selected, reason));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->name, "A.DAT");
  EXPECT_FALSE(SelectEntries(entries, {"MISSING"}, selected, reason));
  EXPECT_EQ(reason, "no file MISSING in the archive");

  // Every cut of the file loses the trailer; a changed payload byte fails its entry's check; a
  // changed index byte fails the index's check.
  for (std::size_t cut = 1; cut < whole.size(); cut += 7) {
    EXPECT_FALSE(ReadIndex(whole.substr(0, whole.size() - cut), entries, start, reason)) << cut;
  }
  std::string payload_hit = whole;
  payload_hit[stub.size() + 2] ^= 0x20;
  ASSERT_TRUE(ReadIndex(payload_hit, entries, start, reason));
  EXPECT_FALSE(VerifyEntries(payload_hit, start, entries, reason));
  EXPECT_EQ(reason, "damaged archive (A.DAT)");
  std::string index_hit = whole;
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

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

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

// --keep-existing (the installer's way with catalogues) leaves a file that is there, whatever
// the case of its name, and says so; the others are placed.
TEST_F(Extractor, KeepExistingLeavesTheFilesThatAreThere) {
  fs::create_directory("out");
  orb::testing::WriteBytes("out/objects.dat", {'m', 'i', 'n', 'e'});
  EXPECT_EQ(RunIn(scratch.Path(),
                  Quoted(dist / "program.exe") + " --keep-existing out '*.DAT' > log 2>&1"),
            0);
  EXPECT_EQ(ReadFile("log"), "  OBJECTS.DAT is there already: kept, not replaced\n  OBSERVER.DAT\n");
  EXPECT_EQ(ReadFile("out/objects.dat"), "mine");
  EXPECT_EQ(DirectoryNames("out"), (std::vector<std::string>{"OBSERVER.DAT", "objects.dat"}));
}

// An archive of the build's extractor with the given files, written executable to path.
void WriteArchive(const fs::path& path, const std::vector<SourceFile>& files) {
  const std::string stub = ReadFile(fs::path(ORB21_TEST_BINARY_DIR) / "tools/archive/orb21-unpack");
  ASSERT_GT(stub.size(), 1000u);
  const std::string whole = stub + BuildPayload(files, stub.size());
  orb::testing::WriteBytes(path, {whole.begin(), whole.end()});
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// A damage anywhere in the archive stops every extraction, also one asked only for files that
// are whole: program.exe with one byte changed inside orb21 places no catalogue.
TEST_F(Extractor, DamageOutsideTheNamedFilesStillWritesNothing) {
  std::string whole = ReadFile(dist / "program.exe");
  std::vector<Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  ASSERT_TRUE(ReadIndex(whole, entries, start, reason)) << reason;
  const auto orb21 = std::find_if(entries.begin(), entries.end(),
                                  [](const Entry& e) { return e.name == "orb21"; });
  ASSERT_NE(orb21, entries.end());
  whole[start + orb21->offset + orb21->size / 2] ^= 0x01;
  orb::testing::WriteBytes("program.exe", {whole.begin(), whole.end()});
  fs::permissions("program.exe", fs::perms::owner_all);
  fs::create_directory("out");
  for (const char* request : {"'*.DAT'", "HELP.TXT", ""}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(RunIn(scratch.Path(), "./program.exe out " + std::string(request) + " 2> err"), 1);
    EXPECT_EQ(ReadFile("err"), "program.exe: damaged archive (orb21); nothing written\n");
    EXPECT_TRUE(fs::is_empty("out"));
  }
  EXPECT_EQ(RunIn(scratch.Path(), "./program.exe --check '*.DAT' 2> err"), 1);
  EXPECT_EQ(ReadFile("err"), "program.exe: damaged archive (orb21); nothing written\n");
}

// --check writes nothing and says nothing for a whole archive, and fails for a name it lacks.
TEST_F(Extractor, CheckWritesNothing) {
  EXPECT_EQ(RunIn(scratch.Path(), Quoted(dist / "program.exe") +
                                      " --check '*.DAT' orb21 HELP.TXT > out 2>&1"),
            0);
  EXPECT_EQ(ReadFile("out"), "");
  EXPECT_EQ(RunIn(scratch.Path(), Quoted(dist / "graphics.exe") + " --check orb21 > out 2>&1"), 1);
  EXPECT_EQ(ReadFile("out"), "graphics.exe: no file orb21 in the archive; nothing written\n");
  EXPECT_EQ(DirectoryNames("."), (std::vector<std::string>{"out"}));
}

// Links planted where the extractor writes (the old temporary name NAME.part, the target name
// itself) are never followed: what they point at keeps its bytes and mode, and the placed files
// are plain files of their own.
TEST_F(Extractor, NeverWritesThroughAPlantedLink) {
  fs::create_directory("out");
  orb::testing::WriteBytes("victim", {'m', 'i', 'n', 'e'});
  fs::permissions("victim", static_cast<fs::perms>(0600));
  orb::testing::WriteBytes("other", {'t', 'o', 'o'});
  fs::permissions("other", static_cast<fs::perms>(0600));
  fs::create_symlink("../victim", "out/HELP.TXT.part");
  fs::create_symlink("../victim", "out/orb21.part");
  fs::create_symlink("../other", "out/OBJECTS.DAT");
  EXPECT_EQ(RunIn(scratch.Path(), Quoted(dist / "program.exe") + " out > log 2>&1"), 0)
      << ReadFile("log");
  EXPECT_EQ(ReadFile("victim"), "mine");
  EXPECT_EQ(ReadFile("other"), "too");
  EXPECT_EQ(fs::status("victim").permissions(), static_cast<fs::perms>(0600));
  EXPECT_EQ(fs::status("other").permissions(), static_cast<fs::perms>(0600));
  for (const char* name : {"orb21", "HELP.TXT", "OBJECTS.DAT"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path("out") / name))) << name;
  }
  EXPECT_EQ(fs::status("out/orb21").permissions(), static_cast<fs::perms>(0755));
  EXPECT_EQ(fs::status("out/OBJECTS.DAT").permissions(), static_cast<fs::perms>(0644));
  EXPECT_EQ(ReadFile("out/HELP.TXT"), ReadFile(fs::path(ORB21_TEST_SOURCE_DIR) / "data/HELP.TXT"));
  // The planted links are left alone; nothing else stays behind.
  EXPECT_EQ(DirectoryNames("out"),
            (std::vector<std::string>{"HELP.TXT", "HELP.TXT.part", "OBJECTS.DAT", "OBSERVER.DAT",
                                      "USERGIDE.DOC", "orb21", "orb21.part"}));
}

// An entry may ask for rwxr-xr-x at most; one asking for more refuses the whole archive.
TEST_F(Extractor, RefusesEntriesAskingForMoreThanOwnerWriteAndReadExecute) {
  struct Case {
    std::uint16_t mode;
    bool placed;
  } cases[] = {{0644, true}, {0755, true}, {04755, false}, {02755, false},
               {01755, false}, {0775, false}, {0757, false}, {0766, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ScratchDir inner("mode");
    WriteArchive("a.exe", {{"first.txt", "one", 0644}, {"tool", "#!/bin/sh\n", c.mode}});
    fs::create_directory("out");
    EXPECT_EQ(RunIn(inner.Path(), "./a.exe out 2> err"), c.placed ? 0 : 1) << ReadFile("err");
    EXPECT_EQ(fs::exists("out/tool"), c.placed);
    EXPECT_EQ(fs::exists("out/first.txt"), c.placed);
    if (c.placed) {
      EXPECT_EQ(fs::status("out/tool").permissions(), static_cast<fs::perms>(c.mode));
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "%o", c.mode);
      EXPECT_EQ(ReadFile("err"), "a.exe: unsafe archive (tool asks for mode " +
                                     std::string(octal) + "); nothing written\n");
    }
  }
}

// A failure part-way places none of the archive's files: the files that were there keep their
// bytes, no new one appears, and the message gives the cause.
TEST_F(Extractor, PlacesAllOrNothingAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<SourceFile> files;
    const char* in_the_way;  // a directory made at this name first, or nullptr
    const char* cause;
  };
  const std::string long_name(300, 'n');
  const Case cases[] = {
      {"directory_in_the_way",
       {{"a.txt", "new a", 0644}, {"b.txt", "new b", 0644}, {"c.txt", "new c", 0644}},
       "b.txt",
       "cannot write out/b.txt: a directory is in the way"},
      {"name_too_long",
       {{"a.txt", "new a", 0644}, {"c.txt", "new c", 0644}, {long_name, "x", 0644}},
       nullptr,
       "name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir inner(c.name);
    WriteArchive("a.exe", c.files);
    fs::create_directory("out");
    orb::testing::WriteBytes("out/a.txt", {'o', 'l', 'd'});
    if (c.in_the_way) fs::create_directory(fs::path("out") / c.in_the_way);
    EXPECT_EQ(RunIn(inner.Path(), "./a.exe out > log 2> err"), 1);
    EXPECT_NE(ReadFile("err").find(c.cause), std::string::npos) << ReadFile("err");
    EXPECT_NE(ReadFile("err").find("; nothing written"), std::string::npos) << ReadFile("err");
    EXPECT_EQ(ReadFile("log"), "");
    EXPECT_EQ(ReadFile("out/a.txt"), "old");
    std::vector<std::string> expected = {"a.txt"};
    if (c.in_the_way) expected.push_back(c.in_the_way);
    EXPECT_EQ(DirectoryNames("out"), expected);
  }
}

// A full disk: a small tmpfs, mounted in a mount namespace of the test's own. Nothing placed,
// the old file whole, the cause named.
TEST_F(Extractor, FullDiskPlacesNothing) {
  if (RunIn(scratch.Path(), "unshare --user --map-root-user --mount true 2> /dev/null") != 0) {
    GTEST_SKIP() << "no user and mount namespaces here (unshare) to mount a small file system";
  }
  fs::copy_file(dist / "graphics.exe", "graphics.exe");
  fs::create_directory("small");
  // The archive holds about 2.3 MB; the file system 1 MB and one old map file.
  EXPECT_EQ(RunIn(scratch.Path(),
                  "unshare --user --map-root-user --mount sh -c '"
                  "mount -t tmpfs -o size=1m none small && echo old > small/MAP0.PRM && "
                  "./graphics.exe small > log 2> err; echo $? > rc; ls -A small > names; "
                  "cat small/MAP0.PRM > map0'"),
            0);
  EXPECT_EQ(ReadFile("rc"), "1\n");
  EXPECT_EQ(ReadFile("err").substr(0, 27), "graphics.exe: cannot write ") << ReadFile("err");
  EXPECT_NE(ReadFile("err").find(": disk full; nothing written\n"), std::string::npos)
      << ReadFile("err");
  EXPECT_EQ(ReadFile("log"), "");
  EXPECT_EQ(ReadFile("names"), "MAP0.PRM\n");
  EXPECT_EQ(ReadFile("map0"), "old\n");
}

// A directory that may not be written (mode 555, the extractor run as a user that does not own
// it): nothing placed, the cause named.
TEST_F(Extractor, PermissionDeniedPlacesNothing) {
  fs::copy_file(dist / "graphics.exe", "graphics.exe");
  fs::create_directory("locked");
  orb::testing::WriteBytes("locked/MAP0.PRM", {'o', 'l', 'd'});
  fs::permissions("locked", static_cast<fs::perms>(0555));
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  EXPECT_EQ(RunIn(scratch.Path(), as_user + "./graphics.exe locked > log 2> err"), 1);
  EXPECT_NE(ReadFile("err").find(": permission denied; nothing written\n"), std::string::npos)
      << ReadFile("err");
  EXPECT_EQ(ReadFile("log"), "");
  EXPECT_EQ(DirectoryNames("locked"), (std::vector<std::string>{"MAP0.PRM"}));
  EXPECT_EQ(ReadFile("locked/MAP0.PRM"), "old");
  fs::permissions("locked", static_cast<fs::perms>(0755));
}

}  // namespace
}  // namespace orb::archive
