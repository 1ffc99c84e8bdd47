/*
 * Checks how the core reads and writes SYSTEM.DEF, COLORS.DEF and the two catalogues, using real
 * files in a scratch directory and a headless display. CoreHarness takes a string of keys that
 * answers the error dialogs: Enter retries the failed step, Esc abandons and sets AbortRequested,
 * and ScriptUsedUp shows that the expected dialogs came. Failures are made either by a hook on
 * single file steps or by putting a pipe, link or protected file under the name. The abort flag
 * ties the calls together: a reader that finds it set stops early, whereas a later write clears
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>

#include "core/files.h"
#include "core_test_support.h"
#include "platform/dos/dos_file.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using platform::FileStep;
using testing::ByteString;
using testing::CoreHarness;
using testing::DirectoryNames;
using testing::ReadBytes;
using testing::WriteBytes;

// Fails the nth call of one step with a DOS number (0 = every call).
platform::FileFaultHook FailNth(FileStep which, int n, int number) {
  // The count is held by a shared pointer because the captures of the lambda are constant and
  // copies of the hook must go on counting together. With kWrite, 2 and 101 the first write
  // passes, the second gets 101 and the third, which is the retry, passes again.
  auto count = std::make_shared<int>(0);
  return [=](FileStep step, const std::string&) {
    // Only the chosen step counts; the path is not looked at, so calls for different files add up.
    if (step != which) return 0;
    ++*count;
    return n == 0 || *count == n ? number : 0;
  };
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Reading creates the files here: with nothing in the directory both readers write the defaults
// out and use them, and since metric is 1 the distance factor is 1.
TEST(SettingsFiles, EmptyDirectoryGetsBothFilesWithDefaults) {
  CoreHarness h("settings_empty");
  core::ReadSystemDefaults(h.core);
  core::ReadColorSet(h.core);
  const ByteString system = ReadBytes("SYSTEM.DEF");
  ASSERT_EQ(system.size(), 463u);
  ByteString expected(463);
  core::EncodeSystemDefaults(core::FactorySystemDefaults(), expected.data());
  EXPECT_EQ(system, expected);
  EXPECT_EQ(ReadBytes("COLORS.DEF"), (ByteString{4, 0, 15, 1, 4, 15, 4, 7, 7, 7, 1, 6}));
  EXPECT_EQ(h.core.defaults.metric, 1);
  EXPECT_EQ(h.core.defaults.utc, 1);
  EXPECT_EQ(h.Ui().factors.distance_display.ToDouble(), 1.0);
  EXPECT_FALSE(h.Ui().AbortRequested);
}

TEST(SettingsFiles, ExistingFilesAreReadAndSetTheFactors) {
  CoreHarness h("settings_read");
  core::SystemDefaults english = core::FactorySystemDefaults();
  english.metric = 0;
  english.data_path = "DATA\\";
  ByteString bytes(463 + 37, 0x77);  // a longer file is read from its first 463 bytes
  core::EncodeSystemDefaults(english, bytes.data());
  WriteBytes("SYSTEM.DEF", bytes);
  WriteBytes("COLORS.DEF", ByteString{1, 0, 15, 1, 4, 15, 4, 7, 7, 7, 1, 6});
  core::ReadSystemDefaults(h.core);
  core::ReadColorSet(h.core);
  EXPECT_EQ(h.core.defaults.data_path, "DATA\\");
  // The factors go through Real6 rounding, so the expected constants are rounded the same way
  // before an exact comparison.
  EXPECT_EQ(h.Ui().factors.height_display.ToDouble(), RoundToReal6(3.2808));
  EXPECT_EQ(1000.0 * h.Ui().factors.height_display.ToDouble(), 1000.0 * RoundToReal6(3.2808));
  EXPECT_EQ(h.Ui().factors.distance_display.ToDouble(), RoundToReal6(0.62137));
  EXPECT_EQ(h.Ui().colors.screen, 1);
  EXPECT_EQ(ReadBytes("SYSTEM.DEF").size(), 500u);  // read, not rewritten
}

// The file is one byte short of the 463 needed. The first dialog is answered with Enter, which
// reads again and fails in the same way, the second with Esc.
TEST(SettingsFiles, ShortSystemDefIsReadPastEndAndEscKeepsTheStartUpValues) {
  CoreHarness h("settings_short", "snap=first Enter snap=second Esc");
  WriteBytes("SYSTEM.DEF", ByteString(462, 1));
  const double distance_before = h.Ui().factors.distance_display.ToDouble();
  core::ReadSystemDefaults(h.core);
  EXPECT_TRUE(h.ScriptUsedUp());  // asked twice: Enter retried the read
  for (const char* snap : {"first", "second"}) {
    const auto lines = testing::SnapLines(h.Path(), snap);
    ASSERT_EQ(lines.size(), 25u);
    std::string all;
    for (const auto& line : lines) all += line;
    EXPECT_TRUE(Contains(all, "of ERROR DISK READ ERROR (READ PAST END OF FILE)")) << snap;
  }
  EXPECT_TRUE(h.Ui().AbortRequested);
  // The factory record has metric 1, so 0 shows that neither it nor part of the short file was
  // taken over.
  EXPECT_EQ(h.core.defaults.metric, 0);
  EXPECT_TRUE(h.core.defaults.cpi12_on.empty());
  EXPECT_EQ(h.Ui().factors.distance_display.ToDouble(), distance_before);
  // COLORS.DEF, read next, stops after assigning its name: nothing is created.
  core::ReadColorSet(h.core);
  EXPECT_FALSE(fs::exists("COLORS.DEF"));
  EXPECT_EQ(ReadBytes("SYSTEM.DEF").size(), 462u);
}

TEST(SettingsFiles, WritersReplaceTheFilesAndFailuresKeepTheOldOnes) {
  CoreHarness h("settings_write", "Esc");
  core::ReadSystemDefaults(h.core);
  core::ReadColorSet(h.core);
  const ByteString old_system = ReadBytes("SYSTEM.DEF");
  h.core.defaults.default_observer = "HOME";
  h.Platform().file_faults = FailNth(FileStep::kWrite, 1, 101);
  EXPECT_FALSE(core::WriteSystemDefaults(h.core));
  EXPECT_TRUE(h.Ui().AbortRequested);
  EXPECT_EQ(ReadBytes("SYSTEM.DEF"), old_system);
  h.Platform().file_faults = nullptr;
  EXPECT_TRUE(core::WriteSystemDefaults(h.core));
  // The flag left by the abandoned save is cleared by the next one.
  EXPECT_FALSE(h.Ui().AbortRequested);
  EXPECT_EQ(core::DecodeSystemDefaults(ReadBytes("SYSTEM.DEF").data()).default_observer, "HOME");
  h.Ui().colors.screen = 2;
  EXPECT_TRUE(core::WriteColorSet(h.core));
  EXPECT_EQ(ReadBytes("COLORS.DEF").at(0), 2);
  // Two names and no more: the abandoned save has left no temporary file.
  EXPECT_EQ(DirectoryNames(h.Path()), (std::vector<std::string>{"COLORS.DEF", "SYSTEM.DEF"}));
}

// The record count comes from the whole records in the file: 3 records and 40 bytes more load 3,
// and 88 bytes alone load none. Of 103 records the first 100 are kept, so the last name is SAT99.
TEST(CatalogueFiles, SatelliteFileLoadsAsStored) {
  struct Case {
    const char* what;
    std::size_t records;
    std::size_t extra_bytes;
    std::size_t expected;
  } cases[] = {
      {"empty file", 0, 0, 0},
      {"partial last record", 3, 40, 3},
      {"only a partial record", 0, 88, 0},
      {"more than a table holds", 103, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h("catalogue_load");
    std::vector<core::ObjectRecord> records;
    for (std::size_t i = 0; i < c.records; ++i) {
      records.push_back(testing::Satellite("SAT" + std::to_string(i), static_cast<double>(i)));
    }
    ByteString bytes = testing::ObjectFileBytes(records);
    bytes.resize(bytes.size() + c.extra_bytes, 0x81);
    WriteBytes("OBJECTS.DAT", bytes);
    h.core.objects.push_back(testing::Satellite("STALE", 1));  // forgotten on reading
    core::ReadObjectFile(h.core, "OBJECTS.DAT");
    ASSERT_EQ(h.core.objects.size(), c.expected);
    if (c.expected > 0) {
      EXPECT_EQ(h.core.objects.back().name, "SAT" + std::to_string(c.expected - 1));
    }
    EXPECT_TRUE(h.ScriptUsedUp());  // no dialog
  }
}

TEST(CatalogueFiles, LongNamesAreCutToTenAndWrittenBackSo) {
  CoreHarness h("catalogue_names");
  core::ObjectRecord fifteen = testing::Satellite("FIFTEEN-LETTERS", 25544);
  ByteString bytes = testing::ObjectFileBytes({fifteen, testing::Satellite("X", 2)});
  bytes[core::kObjectRecordBytes] = 0xFF;  // second name: a length byte beyond the capacity
  WriteBytes("OBJECTS.DAT", bytes);
  core::ReadObjectFile(h.core, "OBJECTS.DAT");
  ASSERT_EQ(h.core.objects.size(), 2u);
  EXPECT_EQ(h.core.objects[0].name, "FIFTEEN-LE");
  EXPECT_EQ(h.core.objects[1].name.size(), 10u);
  EXPECT_EQ(h.core.objects[0].catalogue_number.ToDouble(), 25544.0);
  ASSERT_TRUE(core::WriteObjectFile(h.core, "OBJECTS.DAT"));
  const ByteString written = ReadBytes("OBJECTS.DAT");
  ASSERT_EQ(written.size(), 2 * core::kObjectRecordBytes);
  EXPECT_EQ(core::DecodeObjectRecord(written.data()).name, "FIFTEEN-LE");
  // The first byte of a record is the length of its name, and it has to agree with the cut.
  EXPECT_EQ(written[0], 10);
}

// A catalogue that is simply not there is an ordinary empty one and brings no dialog. A name that
// exists but cannot be read is a different case and is reported, see
// UnreadableCatalogueIsReportedNotTakenAsEmpty.
TEST(CatalogueFiles, MissingFileOrPathGivesAnEmptyTableWithoutMessage) {
  CoreHarness h("catalogue_missing");
  h.core.defaults.data_path = "NOWHERE\\";
  core::ReadObjectFile(h.core, "OBJECTS.DAT");
  core::ReadObserverFile(h.core, "OBSERVER.DAT");
  EXPECT_TRUE(h.core.objects.empty());
  EXPECT_TRUE(h.core.observers.empty());
  EXPECT_TRUE(h.ScriptUsedUp());
  EXPECT_FALSE(h.Ui().AbortRequested);
}

TEST(CatalogueFiles, DataPathPrefixesTheNames) {
  CoreHarness h("catalogue_path");
  fs::create_directory("data");
  WriteBytes("data/MY.DAT", testing::ObjectFileBytes({testing::Satellite("AO-91", 43017)}));
  WriteBytes("data/HOME.DAT", testing::ObserverFileBytes({testing::Observer("HOME", 1)}));
  h.core.defaults.data_path = "DATA\\";  // found whatever the case
  core::ReadObjectFile(h.core, "MY.DAT");
  core::ReadObserverFile(h.core, "home.dat");
  ASSERT_EQ(h.core.objects.size(), 1u);
  EXPECT_EQ(h.core.objects[0].name, "AO-91");
  ASSERT_EQ(h.core.observers.size(), 1u);
  EXPECT_EQ(h.core.observers[0].description, "HOME");
}

TEST(CatalogueFiles, ReadErrorIsRetriedOrAbandoned) {
  struct Case {
    const char* script;
    std::size_t expected;
  } cases[] = {{"Enter", 3}, {"Esc", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CoreHarness h("catalogue_read_error", c.script);
    WriteBytes("OBJECTS.DAT", testing::ObjectFileBytes({testing::Satellite("A", 1),
                                                        testing::Satellite("B", 2),
                                                        testing::Satellite("C", 3)}));
    // The second read fails, which is that of record B. Esc keeps the one record already loaded;
    // Enter reads again, and as this is the third call it passes and all 3 records load.
    h.Platform().file_faults = FailNth(FileStep::kRead, 2, platform::doserr::kAccessDenied);
    core::ReadObjectFile(h.core, "OBJECTS.DAT");
    EXPECT_EQ(h.core.objects.size(), c.expected);
    EXPECT_TRUE(h.ScriptUsedUp());
    // A catalogue read in part is never written back over the records it did not read.
    const bool whole = c.expected == 3;
    EXPECT_EQ(h.core.loaded.objects.whole, whole);
    const ByteString before = ReadBytes("OBJECTS.DAT");
    h.core.objects.at(0).name = "CHANGED";
    // The hook is still in place but acts on reads alone, so a refusal here comes from the whole
    // flag and not from a file error.
    EXPECT_EQ(core::WriteObjectFile(h.core, "OBJECTS.DAT"), whole);
    if (!whole) {
      EXPECT_EQ(ReadBytes("OBJECTS.DAT"), before);
    }
  }
}

// The reader neither loads the catalogue nor clears a flag that was set before it was called.
TEST(CatalogueFiles, ReaderStopsAfterItsFirstStepWhenAbortIsAlreadySet) {
  CoreHarness h("catalogue_abort_set");
  WriteBytes("OBSERVER.DAT", testing::ObserverFileBytes({testing::Observer("HOME", 1)}));
  h.Ui().AbortRequested = true;
  core::ReadObserverFile(h.core, "OBSERVER.DAT");
  EXPECT_TRUE(h.core.observers.empty());
  EXPECT_TRUE(h.Ui().AbortRequested);
}

// Nothing to write counts as not written, so the result is false, yet no abort is left behind: the
// flag set beforehand is cleared.
TEST(CatalogueFiles, WritingAnEmptyTableLeavesTheFile) {
  CoreHarness h("catalogue_empty_write");
  const ByteString old = testing::ObjectFileBytes({testing::Satellite("KEEP", 1)});
  WriteBytes("OBJECTS.DAT", old);
  h.Ui().AbortRequested = true;
  EXPECT_FALSE(core::WriteObjectFile(h.core, "OBJECTS.DAT"));
  EXPECT_FALSE(h.Ui().AbortRequested);
  EXPECT_EQ(ReadBytes("OBJECTS.DAT"), old);
}

// A write that fails part-way: Enter retries the same step and the file is complete; ESC
// abandons and the old file is whole, with no temporary file left behind.
TEST(CatalogueFiles, InjectedWriteFailuresKeepTheOldFileWhole) {
  struct Case {
    const char* what;
    FileStep step;
    // The number of the failing call is 0 for every call, so the commit that never succeeds takes
    // two Enters and an Esc: three dialogs. In the retried cases only one call fails and a single
    // Enter is enough.
    int nth;
    int number;
    const char* script;
    bool written;
  } cases[] = {
      {"second record, ESC", FileStep::kWrite, 2, 101, "Esc", false},
      {"second record, retried", FileStep::kWrite, 2, 101, "Enter", true},
      {"create, write protected, ESC", FileStep::kCreate, 1, 150, "Esc", false},
      {"close, ESC", FileStep::kClose, 1, 101, "Esc", false},
      {"commit, retried twice", FileStep::kCommit, 0, 101, "Enter Enter Esc", false},
      {"commit, retried", FileStep::kCommit, 1, 101, "Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h("catalogue_write_fault", c.script);
    const ByteString old = testing::ObserverFileBytes({testing::Observer("OLD", 1)});
    WriteBytes("OBSERVER.DAT", old);
    // Three records are needed so that a failure in the second write falls in the middle of the
    // file.
    h.core.observers = {testing::Observer("NEW1", 2), testing::Observer("NEW2", 3),
                        testing::Observer("NEW3", 4)};
    h.Platform().file_faults = FailNth(c.step, c.nth, c.number);
    EXPECT_EQ(core::WriteObserverFile(h.core, "OBSERVER.DAT"), c.written);
    EXPECT_TRUE(h.ScriptUsedUp());
    EXPECT_EQ(h.Ui().AbortRequested, !c.written);
    h.Platform().file_faults = nullptr;
    if (c.written) {
      EXPECT_EQ(ReadBytes("OBSERVER.DAT"), testing::ObserverFileBytes(h.core.observers));
    } else {
      EXPECT_EQ(ReadBytes("OBSERVER.DAT"), old);
    }
    EXPECT_EQ(DirectoryNames(h.Path()), std::vector<std::string>{"OBSERVER.DAT"});
  }
}

TEST(CatalogueFiles, ReadOnlyDataDirectoryShowsAccessDeniedAndKeepsTheFile) {
  CoreHarness h("catalogue_readonly", "snap=denied Esc");
  fs::create_directory("ro");
  const ByteString old = testing::ObjectFileBytes({testing::Satellite("OLD", 1)});
  WriteBytes("ro/OBJECTS.DAT", old);
  fs::permissions(h.Path(), fs::perms::all);  // the snapshot is written here
  // Without write permission no new file can be created in the directory, while the old one can
  // still be read and compared afterwards.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  h.core.defaults.data_path = "ro\\";
  h.core.objects = {testing::Satellite("NEW", 2)};
  // The write runs in a child process, because a process that has given up root cannot take it
  // back. The group is changed before the user, since afterwards there would be no right to do so.
  // Exit code 99 means that root could not be dropped, 1 that the file was written, 2 that it
  // failed without setting the abort flag, and 0 is the expected refusal. Memory changed in the
  // child is not seen here, so the outcome travels in the exit code and in the snapshot file.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(99);
        const bool written = core::WriteObjectFile(h.core, "OBJECTS.DAT");
        std::_Exit(written ? 1 : h.Ui().AbortRequested ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  const auto lines = testing::SnapLines(h.Path(), "denied");
  std::string all;
  for (const auto& line : lines) all += line;
  EXPECT_TRUE(Contains(all, "of ERROR FILE ACCESS DENIED"));
  EXPECT_EQ(ReadBytes("ro/OBJECTS.DAT"), old);
  EXPECT_EQ(DirectoryNames("ro"), std::vector<std::string>{"OBJECTS.DAT"});
  fs::permissions("ro", fs::perms::owner_all);
}

std::string SnapText(const fs::path& dir, const std::string& name) {
  std::string all;
  for (const auto& line : testing::SnapLines(dir, name)) all += line + "\n";
  return all;
}

std::vector<std::string> TempNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const std::string& name : DirectoryNames(dir)) {
    if (platform::IsTempFileName(name)) names.push_back(name);
  }
  return names;
}

// A settings file that is there but cannot be read is reported with its error number, and ESC
// leaves it exactly as it was: it is never replaced with the defaults. Enter retries first (a
// pipe must not hang the read).
TEST(SettingsFiles, UnreadableFileIsReportedAndNeverReplacedWithDefaults) {
  struct Case {
    const char* what;
    const char* name;
    void (*make)(const char* name);
    const char* text;  // in the dialog
    fs::file_type type;
  } cases[] = {
      {"SYSTEM.DEF a named pipe", "SYSTEM.DEF",
       [](const char* n) { ASSERT_EQ(::mkfifo(n, 0600), 0); }, "of ERROR FILE ACCESS DENIED",
       fs::file_type::fifo},
      {"SYSTEM.DEF a dangling link", "SYSTEM.DEF",
       [](const char* n) { fs::create_symlink("gone/SYSTEM.DEF", n); },
       "Couldn't find SYSTEM.DEF.", fs::file_type::symlink},
      {"SYSTEM.DEF a directory", "SYSTEM.DEF", [](const char* n) { fs::create_directory(n); },
       "of ERROR FILE ACCESS DENIED", fs::file_type::directory},
      {"COLORS.DEF a link to a named pipe", "COLORS.DEF",
       [](const char* n) {
         ASSERT_EQ(::mkfifo("pipe", 0600), 0);
         fs::create_symlink("pipe", n);
       },
       "of ERROR FILE ACCESS DENIED", fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h("settings_unreadable", "snap=first Enter snap=second Esc");
    c.make(c.name);
    // The names are taken before the snapshots exist, so the snapshot files are removed from the
    // second list before the two are compared.
    const std::vector<std::string> before = DirectoryNames(h.Path());
    const std::uint8_t screen_before = h.Ui().colors.screen;
    core::ReadSystemDefaults(h.core);
    core::ReadColorSet(h.core);
    EXPECT_TRUE(h.ScriptUsedUp());
    EXPECT_TRUE(h.Ui().AbortRequested);
    for (const char* snap : {"first", "second"}) {
      EXPECT_TRUE(Contains(SnapText(h.Path(), snap), c.text)) << SnapText(h.Path(), snap);
    }
    // symlink_status looks at the link itself; status would follow it and would not show whether
    // the link was kept.
    EXPECT_EQ(fs::symlink_status(c.name).type(), c.type);
    std::vector<std::string> after = DirectoryNames(h.Path());
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const std::string& n) {  // the snapshots
                                 return n.ends_with(".txt") || n.ends_with(".attr");
                               }),
                after.end());
    if (std::string(c.name) == "COLORS.DEF") {
      // SYSTEM.DEF was missing and is created; COLORS.DEF is left alone.
      EXPECT_EQ(ReadBytes("SYSTEM.DEF").size(), 463u);
      std::erase(after, std::string("SYSTEM.DEF"));
      EXPECT_EQ(h.Ui().colors.screen, screen_before);
    } else {
      EXPECT_FALSE(fs::exists("COLORS.DEF"));  // the later reader stopped too
    }
    EXPECT_EQ(after, before);
    // Writing defaults through the dangling link would have needed this directory.
    EXPECT_FALSE(fs::exists("gone"));
  }
}

// A settings file without read permission. Root reads it whatever its mode, so the read runs in
// a child process that gives up root when the tests run as root.
TEST(SettingsFiles, FileWithoutReadPermissionIsReportedAndKept) {
  CoreHarness h("settings_mode_000", "snap=denied Esc");
  ByteString english(463);
  core::SystemDefaults defaults = core::FactorySystemDefaults();
  // Metric 0 sets the file apart from the factory record, so a replacement by defaults would show
  // in the comparison at the end.
  defaults.metric = 0;
  core::EncodeSystemDefaults(defaults, english.data());
  WriteBytes("SYSTEM.DEF", english);
  fs::permissions(h.Path(), fs::perms::all);  // the snapshot is written here
  fs::permissions("SYSTEM.DEF", fs::perms::none);
  // As in the read-only directory test, the child reports through its exit code: 99 when root
  // could not be given up, 2 when the read ended without the abort flag, 0 as expected.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(99);
        core::ReadSystemDefaults(h.core);
        std::_Exit(h.Ui().AbortRequested ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(Contains(SnapText(h.Path(), "denied"), "of ERROR FILE ACCESS DENIED"));
  EXPECT_EQ(fs::status("SYSTEM.DEF").permissions(), fs::perms::none);
  fs::permissions("SYSTEM.DEF", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes("SYSTEM.DEF"), english);
}

// The catalogues use the same test: a file that is there but cannot be read is reported rather
// than loaded as an empty table (which the editors would then write over it).
TEST(CatalogueFiles, UnreadableCatalogueIsReportedNotTakenAsEmpty) {
  struct Case {
    const char* what;
    void (*make)();
    const char* text;
  } cases[] = {
      {"named pipe", [] { ASSERT_EQ(::mkfifo("OBJECTS.DAT", 0600), 0); },
       "of ERROR FILE ACCESS DENIED"},
      {"dangling link", [] { fs::create_symlink("elsewhere/OBJECTS.DAT", "OBJECTS.DAT"); },
       "Couldn't find OBJECTS.DAT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreHarness h("catalogue_unreadable", "snap=dialog Esc");
    c.make();
    core::ReadObjectFile(h.core, "OBJECTS.DAT");
    EXPECT_TRUE(h.ScriptUsedUp());
    EXPECT_TRUE(h.Ui().AbortRequested);
    // The table is empty here as well as for an absent file; the abort flag is what tells the two
    // apart.
    EXPECT_TRUE(h.core.objects.empty());
    EXPECT_TRUE(Contains(SnapText(h.Path(), "dialog"), c.text));
  }
}

// The editors' saves: through a link into a shared directory the shared file is updated and the
// link kept; a pipe under the name is refused with access denied and left alone.
TEST(CatalogueFiles, SavesGoThroughLinksAndRefuseWhatIsNoPlainFile) {
  {
    CoreHarness h("catalogue_save_link");
    fs::create_directory("shared");
    WriteBytes("shared/OBSERVER.DAT", testing::ObserverFileBytes({testing::Observer("OLD", 1)}));
    ::chmod("shared/OBSERVER.DAT", 0640);
    fs::create_symlink("shared/OBSERVER.DAT", "OBSERVER.DAT");
    h.core.observers = {testing::Observer("NEW", 2)};
    EXPECT_TRUE(core::WriteObserverFile(h.core, "OBSERVER.DAT"));
    EXPECT_TRUE(fs::is_symlink("OBSERVER.DAT"));
    EXPECT_EQ(ReadBytes("shared/OBSERVER.DAT"), testing::ObserverFileBytes(h.core.observers));
    // A save that puts a new file in place of the old one has to carry over its mode; 0640 was set
    // above so that a change would be noticed.
    EXPECT_EQ(fs::status("shared/OBSERVER.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(TempNames(".").empty());
    EXPECT_TRUE(TempNames("shared").empty());
  }
  {
    // Each part has its own block, so the first harness is gone before the second one takes over
    // the working directory.
    CoreHarness h("catalogue_save_pipe", "snap=denied Esc");
    // Opening a pipe to write normally waits until someone reads from it, so a save that did not
    // refuse it would hang the test.
    ASSERT_EQ(::mkfifo("OBSERVER.DAT", 0600), 0);
    h.core.observers = {testing::Observer("NEW", 2)};
    EXPECT_FALSE(core::WriteObserverFile(h.core, "OBSERVER.DAT"));
    EXPECT_TRUE(h.Ui().AbortRequested);
    EXPECT_TRUE(Contains(SnapText(h.Path(), "denied"), "of ERROR FILE ACCESS DENIED"));
    EXPECT_EQ(fs::symlink_status("OBSERVER.DAT").type(), fs::file_type::fifo);
    EXPECT_TRUE(TempNames(".").empty());
  }
}

}  // namespace
}  // namespace orb
