// Catalogues and settings shared with other programs, and catalogues the editors must not write:
// the whole program headless, with the real orbtool writing the same files while it runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "core/record_codec.h"
#include "setup/editor_harness.h"
#include "support/cases.h"
#include "support/screen.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::ByteString;
using testing::kLeaveAndQuit;
using testing::kSatelliteEditor;
using testing::ReadBytes;
using testing::SavedObjects;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;
using testing::WriteBytes;

// Four element sets: ISS (ZARYA), NOAA 18, AO-07 and GOES 16.
const std::string kStations =
    std::string(ORB21_TEST_SOURCE_DIR) + "/tests/tools/element_samples/stations.tle";

// orbtool imports the four stations into OBJECTS.DAT, as from cron beside a running ORB21.
void ImportStations() {
  int code = -1;
  const std::string said = testing::Orbtool("import '" + kStations + "' --objects OBJECTS.DAT", code);
  EXPECT_EQ(code, 0) << said;
}

ByteString ColourBytes(const ui::ColorSet& colours) {
  ByteString bytes(core::kColorSetBytes);
  core::EncodeColorSet(colours, bytes.data());
  return bytes;
}

bool HasCatalogueNumber(const core::ObjectTable& table, double number) {
  for (const core::ObjectRecord& r : table) {
    if (r.catalogue_number.ToDouble() == number) return true;
  }
  return false;
}

// ORB21 is on its main menu while orbtool imports; SETUP > SATELLITES and ESC afterwards keeps
// the imported satellites: the editor reads the file again before it opens.
TEST(SharedFiles, AnEditorOpenedAfterAnImportKeepsTheImport) {
  ScratchDir dir("shared_import_then_edit");
  testing::WriteCatalogues({testing::Satellite("A", 1), testing::Satellite("B", 2)},
                           {testing::Observer("HOME", 1)});
  app::Program program;
  ASSERT_EQ(testing::RunHeadlessBeside(program,
                                       "snap=ready await=go " + kSatelliteEditor + "snap=editor" +
                                           kLeaveAndQuit,
                                       ImportStations),
            0);
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "editor"), "CHANGED BY ANOTHER PROGRAM"));
  const core::ObjectTable saved = SavedObjects();
  EXPECT_EQ(saved.size(), 6u);
  for (double number : {1.0, 2.0, 25544.0, 28654.0, 7530.0}) {
    EXPECT_TRUE(HasCatalogueNumber(saved, number)) << number;
  }
}

// orbtool imports while the satellite editor is open: leaving the editor asks before the file is
// replaced. Enter or ESC keeps the file as orbtool left it (and the table is read again); Y
// replaces it with the editor's table.
TEST(SharedFiles, SavingOverAnImportMadeWhileEditingAsksFirst) {
  struct Case {
    const char* answer;
    bool replaced;
  } cases[] = {{"Enter", false}, {"Esc", false}, {"\"y\" Enter", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScratchDir dir("shared_edit_during_import");
    testing::WriteCatalogues({testing::Satellite("A", 1), testing::Satellite("B", 2)},
                             {testing::Observer("HOME", 1)});
    app::Program program;
    ByteString imported;
    ASSERT_EQ(testing::RunHeadlessBeside(
                  program,
                  kSatelliteEditor + "\"ZED\" Enter snap=ready await=go Esc snap=question " +
                      c.answer + " snap=menu Esc \"q\"",
                  [&] {
                    ImportStations();
                    imported = ReadBytes("OBJECTS.DAT");
                  }),
              0);
    const auto question = SnapLines(dir.Path(), "question");
    EXPECT_TRUE(Shows(question, " *** ATTENTION - A PROBLEM EXISTS *** "));
    EXPECT_TRUE(Shows(question, "OBJECTS.DAT WAS CHANGED BY ANOTHER PROGRAM"));
    EXPECT_TRUE(Shows(question, "REPLACE IT (Y/N)?"));
    EXPECT_TRUE(Shows(SnapLines(dir.Path(), "menu"), "SATELLITES")) << "back in the SETUP menu";
    const core::ObjectTable saved = SavedObjects();
    if (c.replaced) {
      ASSERT_EQ(saved.size(), 2u);
      EXPECT_EQ(saved[0].name, "B");
      EXPECT_EQ(saved[1].name, "ZED");
    } else {
      EXPECT_EQ(ReadBytes("OBJECTS.DAT"), imported) << "the file as orbtool wrote it";
      EXPECT_EQ(program.core.objects.size(), 6u) << "read again";
    }
  }
}

// A track started after an import tracks the imported satellites, here into a catalogue that was
// empty when ORB21 started.
TEST(SharedFiles, ATrackStartedAfterAnImportShowsTheImportedSatellites) {
  ScratchDir dir("shared_import_then_track");
  testing::WriteCatalogues({}, {testing::Observer("HOME", 1)});
  fs::remove("OBJECTS.DAT");
  app::Program program;
  ASSERT_EQ(testing::RunHeadlessBeside(program,
                                       "snap=ready await=go \"t\" Down Enter snap=setup Enter "
                                       "Enter Enter wait=2s snap=track Esc Esc \"q\"",
                                       ImportStations),
            0);
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "setup"), "SORRY"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "track"), "CURRENT TRACKING DATA FOR "));
  EXPECT_EQ(program.core.objects.size(), 4u);
}

// A settings file changed by another program while a configuration screen is open: leaving the
// screen asks before the file is replaced. Enter keeps the other program's settings and reads
// them again; Y replaces them with the screen's.
TEST(SharedFiles, SettingsChangedWhileAConfigurationScreenIsOpenAreNotOverwritten) {
  core::SystemDefaults their_settings = core::FactorySystemDefaults();
  their_settings.metric = 0;
  their_settings.default_observer = "THEIRS";
  const ByteString their_colours = {1, 0, 14, 1, 4, 15, 4, 7, 7, 7, 1, 6};
  struct Case {
    const char* screen;
    const char* file;
    std::string keys_before, keys_after;  // around the other program's write
    ByteString theirs;
  } cases[] = {
      {"printer", "SYSTEM.DEF", "\"c\" \"p\" \"7\" Enter", "Esc Enter",
       testing::SettingsBytes(their_settings)},
      {"system", "SYSTEM.DEF", "\"c\" \"s\"", "Esc Enter", testing::SettingsBytes(their_settings)},
      {"colours", "COLORS.DEF", "\"c\" \"d\" F5", "Esc", their_colours},
  };
  for (const Case& c : cases) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(c.screen) + (replace ? ", replaced" : ", kept"));
      ScratchDir dir("shared_settings");
      testing::WriteSettings(core::FactorySystemDefaults());
      testing::WriteCatalogues({testing::Satellite("A", 1)}, {testing::Observer("HOME", 1)});
      app::Program program;
      ByteString mine;
      ASSERT_EQ(testing::RunHeadlessBeside(
                    program,
                    c.keys_before + " snap=ready await=go " + c.keys_after + " snap=question " +
                        (replace ? "\"Y\" Enter" : "Enter") + " Esc \"q\"",
                    [&] {
                      WriteBytes("new.def", c.theirs);
                      fs::rename("new.def", c.file);
                    }),
                0);
      EXPECT_TRUE(Shows(SnapLines(dir.Path(), "question"),
                        std::string(c.file) + " WAS CHANGED BY ANOTHER PROGRAM"));
      const ByteString in_memory = std::string(c.file) == "SYSTEM.DEF"
                                       ? testing::SettingsBytes(program.core.defaults)
                                       : ColourBytes(program.ui.colors);
      EXPECT_EQ(in_memory == c.theirs, !replace) << "kept: read again";
      EXPECT_EQ(ReadBytes(c.file) == c.theirs, !replace);
      EXPECT_EQ(ReadBytes(c.file), in_memory) << "the file holds what is in use";
    }
  }
}

// A settings file that is there but could not be read is never replaced by a configuration
// screen: it may hold settings this run never saw. The screen says so and the file stays.
TEST(SharedFiles, SettingsThatCouldNotBeReadAreNeverReplaced) {
  ScratchDir dir("shared_settings_unopened");
  core::SystemDefaults theirs = core::FactorySystemDefaults();
  theirs.metric = 1 - theirs.metric;
  testing::WriteSettings(theirs);
  const std::string before = testing::ReadFile("SYSTEM.DEF");
  app::Program program;
  program.platform.file_faults = [](platform::FileStep step, const std::string& path) {
    return step == platform::FileStep::kOpen && path.ends_with("SYSTEM.DEF")
               ? platform::doserr::kAccessDenied
               : 0;
  };
  // ESC in the dialog at start-up and when the printer screen tries the file again.
  ASSERT_EQ(testing::RunHeadless(program, "Esc \"c\" \"p\" Esc \"7\" Enter Esc Enter snap=refused "
                                          "Enter snap=after Esc \"q\""),
            0);
  const auto refused = SnapLines(dir.Path(), "refused");
  EXPECT_TRUE(Shows(refused, "SORRY...CANNOT SAVE THE CHANGES!"));
  EXPECT_TRUE(Shows(refused, "COULDN'T BE READ TO ITS END"));
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "after"), "CHANGED BY ANOTHER PROGRAM"));
  EXPECT_EQ(testing::ReadFile("SYSTEM.DEF"), before);
}

// A catalogue whose reading failed (a directory under its name) or was abandoned part-way (a
// read refused after the first record, ESC in the dialog) is never written by its editor: the
// editor tries the file again, says why it opens nothing, and the file stays as it was.
TEST(SharedFiles, AnEditorNeverWritesACatalogueItCouldNotReadWhole) {
  struct Case {
    const char* what;
    const char* file;
    std::string editor;
    const char* sorry;
    bool directory;
  } cases[] = {
      {"satellites, a directory", "OBJECTS.DAT", kSatelliteEditor, "SATELLITES", true},
      {"satellites, read in part", "OBJECTS.DAT", kSatelliteEditor, "SATELLITES", false},
      {"observers, a directory", "OBSERVER.DAT", testing::kObserverEditor, "OBSERVERS", true},
      {"observers, read in part", "OBSERVER.DAT", testing::kObserverEditor, "OBSERVERS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("shared_unreadable");
    testing::WriteCatalogues({testing::Satellite("A", 1), testing::Satellite("B", 2)},
                             {testing::Observer("HOME", 1), testing::Observer("CABIN", 2)});
    if (c.directory) {
      fs::remove(c.file);
      fs::create_directory(c.file);
    }
    const ByteString before = c.directory ? ByteString() : ReadBytes(c.file);
    app::Program program;
    int reads = 0;
    if (!c.directory) {
      program.platform.file_faults = [&reads, &c](platform::FileStep step,
                                                  const std::string& path) {
        if (!path.ends_with(c.file)) return 0;
        if (step == platform::FileStep::kOpen) reads = 0;
        if (step != platform::FileStep::kRead) return 0;
        return ++reads >= 2 ? platform::doserr::kAccessDenied : 0;
      };
    }
    // ESC in the start-up's dialog, and again when the editor tries the file once more.
    ASSERT_EQ(testing::RunHeadless(program, "Esc " + c.editor +
                                                "snap=dialog Esc snap=sorry Enter snap=menu Esc "
                                                "\"q\""),
              0);
    EXPECT_TRUE(Shows(SnapLines(dir.Path(), "dialog"), "FILE ACCESS DENIED"));
    const auto sorry = SnapLines(dir.Path(), "sorry");
    EXPECT_TRUE(Shows(sorry, std::string("SORRY...CANNOT EDIT THE ") + c.sorry + "!"));
    EXPECT_TRUE(Shows(sorry, "THIS IS BECAUSE THIS FILE COULDN'T BE READ TO ITS END:"));
    EXPECT_TRUE(Shows(SnapLines(dir.Path(), "menu"), "OBSERVERS")) << "back in the SETUP menu";
    if (c.directory) {
      EXPECT_TRUE(fs::is_directory(c.file));
      EXPECT_TRUE(fs::is_empty(c.file));
    } else {
      EXPECT_EQ(ReadBytes(c.file), before);
    }
    for (const std::string& name : testing::DirectoryNames(dir.Path())) {
      EXPECT_EQ(name.find(".orb21-"), std::string::npos) << "no temporary file left: " << name;
    }
  }
}

// A catalogue of 105 records: the editors show and sort the first 100 and write the other five
// back after them, byte for byte.
TEST(SharedFiles, RecordsBeyondTheFirstHundredStayInTheFile) {
  struct Case {
    const char* file;
    std::string editor;
    std::size_t record_bytes;
  } cases[] = {
      {"OBJECTS.DAT", kSatelliteEditor, core::kObjectRecordBytes},
      {"OBSERVER.DAT", testing::kObserverEditor, core::kObserverRecordBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir("shared_beyond_100");
    // Names that sort the other way round: the editor's sort moves every one of the first 100.
    std::vector<core::ObjectRecord> objects;
    std::vector<core::ObserverRecord> observers;
    for (int i = 104; i >= 0; --i) {
      const std::string name = "N" + std::to_string(1000 + i);
      objects.push_back(testing::Satellite(name, i));
      observers.push_back(testing::Observer(name, i));
    }
    testing::WriteCatalogues(objects, observers);
    const ByteString before = ReadBytes(c.file);
    ASSERT_EQ(testing::RunHeadless(c.editor + "snap=editor" + kLeaveAndQuit), 0);
    const ByteString after = ReadBytes(c.file);
    ASSERT_EQ(after.size(), before.size()) << "all 105 records written";
    const std::size_t table_bytes = 100 * c.record_bytes;
    EXPECT_EQ(ByteString(after.begin() + table_bytes, after.end()),
              ByteString(before.begin() + table_bytes, before.end()))
        << "records 101-105 as they were";
    // The first 100, sorted: N1005 first, N1104 (the first record of the file) last.
    const std::size_t text_bytes = 6;
    EXPECT_EQ(ByteString(after.begin(), after.begin() + text_bytes),
              (ByteString{5, 'N', '1', '0', '0', '5'}));
    EXPECT_EQ(ByteString(after.begin() + table_bytes - c.record_bytes,
                         after.begin() + table_bytes - c.record_bytes + text_bytes),
              (ByteString{5, 'N', '1', '1', '0', '4'}));
  }
}

}  // namespace
}  // namespace orb
